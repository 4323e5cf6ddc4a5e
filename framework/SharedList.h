#pragma once

#include "framework/Value.h"

namespace velmoro {

// A table that logic classes share through the logic manager's registry. Fields are addressed by
// name or number, rows by position from 0.
class SharedList : public SharedObject
{
public:
    // Position of the first row whose field equals value, or -1.
    virtual int SearchIndex(const velmoro::Value& field, const velmoro::Value& value) = 0;
    virtual velmoro::Value List(const velmoro::Value& field, int row) = 0;
    virtual void SetList(const velmoro::Value& field, int row, const velmoro::Value& value) = 0;
    virtual int ListCount() = 0;
    virtual QString GetResultValueXML() = 0;
};

} // namespace velmoro
