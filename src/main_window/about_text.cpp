#include "about_text.h"

#include <QStringList>

#include "tagsmith/messages.h"
#include "tagsmith/script_format.h"
#include "window_caption.h"

namespace tagsmith {

namespace {

constexpr const char* kRelease = "[December 2026]";

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString AboutText() {
    return QStringList{
        WindowCaption(), QString(),
        FromView(script_format::kAuthorName) + QLatin1Char(' ') + QString::fromLatin1(kRelease),
        FromView(script_format::kAuthorEmail)}
        .join(FromView(messages::kLineBreak));
}

}  // namespace tagsmith
