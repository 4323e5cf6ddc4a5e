#pragma once

#include <QString>

namespace velmoro {

// Text from outside (IDs, titles from the site's pages, log lines, what a form sent) as it may stand in
// the web page's HTML: markup characters escaped, control characters shown as U+FFFD.
namespace HtmlText {

QString escape(const QString& text);

} // namespace HtmlText
} // namespace velmoro
