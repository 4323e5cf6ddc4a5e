#pragma once

#include "base/ObjectHashList.h"
#include "framework/InterfaceDriver.h"

namespace velmoro {

// The interfaces of one area, by interface keyword, in first-registration order.
using IFAreaList = ObjectHashList<InterfaceDriver>;

// The areas of one decision ID, by full area keyword, in first-registration order. A removed interface
// leaves its area entry behind, possibly empty.
class AreaInterfaces
{
public:
    // Creates the area entry when missing; replaces a driver already registered under the keyword.
    void pushInterface(const QString& areaKeyword, const QString& ifKeyword, std::shared_ptr<InterfaceDriver> driver);
    std::shared_ptr<InterfaceDriver> searchInterface(const QString& areaKeyword, const QString& ifKeyword) const;
    // An empty interface keyword removes the whole area entry.
    void deleteInterface(const QString& areaKeyword, const QString& ifKeyword);
    std::shared_ptr<IFAreaList> searchArea(const QString& areaKeyword) const;
    // Removes and returns the area's newest interface.
    IFAreaList::Entry popInterface(const QString& areaKeyword);

    auto begin() const { return m_areas.begin(); }
    auto end() const { return m_areas.end(); }

private:
    ObjectHashList<IFAreaList> m_areas;
};

} // namespace velmoro
