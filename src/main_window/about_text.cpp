/*
 * Takes the author and address from the product constants, while the release month is a literal
 * here that must be changed by hand.
 */
#include "about_text.h"

#include <QStringList>

#include "product_identity.h"
#include "tagsmith/messages.h"
#include "window_caption.h"

namespace tagsmith {

namespace {

constexpr const char* kRelease = "[December 2026]";

// Passes the length explicitly, since a string_view need not end in a zero.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString AboutText() {
    return QStringList{WindowCaption(), QString(),
                       QString::fromLatin1(product::kAuthorName) + QLatin1Char(' ') +
                           QString::fromLatin1(kRelease),
                       QString::fromLatin1(product::kAuthorEmail)}
        .join(FromView(messages::kLineBreak));
}

}  // namespace tagsmith
