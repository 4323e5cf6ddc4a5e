#pragma once

#include "web/HTMLFormInputList.h"

#include <QStringList>

#include <functional>

namespace velmoro {

using NoticeSink = std::function<void(const QString&)>;

struct FormScanOptions
{
    bool formNameFromAttribute = false; // getFormNameFlag
    bool collectHidden = true; // getHiddenNodeFlag
};

// The forms of one page: names and actions numbered from 1 in page order, and their hidden fields.
struct ScannedForms
{
    QStringList names;
    QStringList actions;
    HTMLFormInputList inputs;
    // The names of every form's fields, hidden or not, in page order.
    QList<QStringList> fieldNames;
};

// A plain text search for literal tag openings, not an HTML parser: the site's pages are matched the
// way the rest of the system expects (forms named FormName1, FormName2, ... by default).
namespace FormScan {

ScannedForms parseForms(const QString& page, const FormScanOptions& options, const NoticeSink& notice);
void parseForm(const QString& block, const FormScanOptions& options, ScannedForms& forms, const NoticeSink& notice);

// From the first "<FORM " of block to the next ">", inclusive; "" when either is missing.
QString getFormTag(const QString& block);

// The value of the first occurrence of attribute anywhere in tag (letter case ignored); quotes keep
// spaces, "=" and ">"; an unquoted value ends at a space or ">".
QString getAttributeValue(const QString& tag, const QString& attribute);

} // namespace FormScan

} // namespace velmoro
