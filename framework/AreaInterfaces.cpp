/*
 * A two-level registry: each area keyword maps to an ordered list of interface drivers keyed by
 * interface keyword. Every method first looks up the area and then acts on that area's list. Only
 * pushInterface() creates an area; the lookups return null, and popInterface() returns an empty
 * Entry, when the area is missing.
 */
#include "AreaInterfaces.h"

namespace velmoro {

void AreaInterfaces::pushInterface(const QString& areaKeyword,
                                   const QString& ifKeyword,
                                   std::shared_ptr<InterfaceDriver> driver)
{
    auto area = m_areas.searchObject(areaKeyword);
    if (!area) {
        area = std::make_shared<IFAreaList>();
        // The area is created on its first push and is kept even after its last interface goes.
        m_areas.pushObject(areaKeyword, area);
    }
    area->pushObject(ifKeyword, std::move(driver));
}

std::shared_ptr<InterfaceDriver> AreaInterfaces::searchInterface(const QString& areaKeyword,
                                                                 const QString& ifKeyword) const
{
    const auto area = m_areas.searchObject(areaKeyword);
    return area ? area->searchObject(ifKeyword) : nullptr;
}

void AreaInterfaces::deleteInterface(const QString& areaKeyword, const QString& ifKeyword)
{
    // An empty keyword removes the whole area rather than an interface named "".
    if (ifKeyword.isEmpty()) {
        m_areas.deleteObject(areaKeyword);
        return;
    }
    if (const auto area = m_areas.searchObject(areaKeyword))
        area->deleteObject(ifKeyword);
}

std::shared_ptr<IFAreaList> AreaInterfaces::searchArea(const QString& areaKeyword) const
{
    return m_areas.searchObject(areaKeyword);
}

IFAreaList::Entry AreaInterfaces::popInterface(const QString& areaKeyword)
{
    const auto area = m_areas.searchObject(areaKeyword);
    // A missing area gives a default-constructed Entry, the same result the caller sees for
    // nothing to pop.
    return area ? area->popObject() : IFAreaList::Entry{};
}

} // namespace velmoro
