/*
 * Sends report text to a string or a stream, and moves from the string to the stream for good once
 * memory runs out.
 */
#include "report_output.h"

#include <new>

#include "whole_write.h"

namespace tagsmith {

namespace {

void WriteTo(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void ReportOutput::Write(std::string_view text) {
    if (kept_ != nullptr) {
        try {
            kept_->append(text);
            return;
        } catch (const std::bad_alloc&) {
            // A failed append leaves the kept text as it was, so it goes out first and the new
            // text follows once.
            WriteTo(stream_, *kept_);
            kept_->clear();
            kept_ = nullptr;
        }
    }
    WriteTo(stream_, text);
}

void ReportOutput::WriteWhole(std::string_view text) {
    if (kept_ != nullptr) {
        Write(text);
    } else {
        // Unqualified, the name would find this member and not the free function.
        tagsmith::WriteWhole(stream_, text);
    }
}

void ReportOutput::Flush() {
    if (kept_ == nullptr) {
        std::fflush(stream_);
    }
}

}  // namespace tagsmith
