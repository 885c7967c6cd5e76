#pragma once

#include <string>
#include <string_view>

namespace tagsmith {

// Where the script writer puts its bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// Keeps the bytes in memory: the one-call API and the tests.
class StringSink final : public ByteSink {
public:
    void Write(std::string_view bytes) override { text_.append(bytes); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace tagsmith
