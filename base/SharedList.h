#pragma once

#include "base/Value.h"

namespace velmoro {

// A table that logic classes share through the logic manager's registry. Fields are addressed by
// name or number, rows by position from 0.
class SharedList : public SharedObject
{
public:
    // Position of the first row whose field equals value, or -1.
    virtual int searchIndex(const velmoro::Value& field, const velmoro::Value& value) = 0;
    virtual velmoro::Value list(const velmoro::Value& field, int row) = 0;
    virtual void setList(const velmoro::Value& field, int row, const velmoro::Value& value) = 0;
    virtual int listCount() = 0;
    virtual QString getResultValueXML() = 0;
};

} // namespace velmoro
