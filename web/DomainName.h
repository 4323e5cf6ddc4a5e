#pragma once

#include <QString>

namespace velmoro::DomainName {

// A host or cookie domain in the one form two spellings of the same name share: blanks trimmed, lower
// case, leading dots and one trailing dot dropped, international names as their A-labels ("xn--…").
// ".Yahoo.co.jp", "yahoo.co.jp." and "yahoo.co.jp" all give "yahoo.co.jp".
QString canonical(const QString& name);

} // namespace velmoro::DomainName
