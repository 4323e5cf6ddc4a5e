#pragma once

#include "web/HTMLFormInputList.h"

#include <QByteArray>
#include <QString>

namespace velmoro::FormEncoder {

// Bytes as the site expects them in a query: space "+", unreserved characters kept, else "%XX".
QString urlEncode(const QByteArray& bytes);

// The urlencoded query of formName's fields. Takes every entry off the list (other forms' too). An
// empty kanjiType becomes "SJIS"; values go out as Shift_JIS bytes, or EUC-JP bytes for "EUC".
QString buildFormQuery(HTMLFormInputList& inputs, const QString& formName, QString& kanjiType);

// The multipart/form-data body of formName's fields, consuming the list like buildFormQuery. A field
// name holding CR LF carries its own part header and its value goes out as stored bytes.
QByteArray buildMultipartBody(HTMLFormInputList& inputs, const QString& formName, const QString& boundary);

} // namespace velmoro::FormEncoder
