#include "AreaInterfaces.h"

namespace velmoro {

void AreaInterfaces::PushInterface(const QString& areaKeyword,
                                   const QString& ifKeyword,
                                   std::shared_ptr<InterfaceDriver> driver)
{
    auto area = m_areas.SearchObject(areaKeyword);
    if (!area) {
        area = std::make_shared<IFAreaList>();
        m_areas.PushObject(areaKeyword, area);
    }
    area->PushObject(ifKeyword, std::move(driver));
}

std::shared_ptr<InterfaceDriver> AreaInterfaces::SearchInterface(const QString& areaKeyword,
                                                                 const QString& ifKeyword) const
{
    const auto area = m_areas.SearchObject(areaKeyword);
    return area ? area->SearchObject(ifKeyword) : nullptr;
}

void AreaInterfaces::DeleteInterface(const QString& areaKeyword, const QString& ifKeyword)
{
    if (ifKeyword.isEmpty()) {
        m_areas.DeleteObject(areaKeyword);
        return;
    }
    if (const auto area = m_areas.SearchObject(areaKeyword))
        area->DeleteObject(ifKeyword);
}

std::shared_ptr<IFAreaList> AreaInterfaces::SearchArea(const QString& areaKeyword) const
{
    return m_areas.SearchObject(areaKeyword);
}

IFAreaList::Entry AreaInterfaces::PopInterface(const QString& areaKeyword)
{
    const auto area = m_areas.SearchObject(areaKeyword);
    return area ? area->PopObject() : IFAreaList::Entry{};
}

} // namespace velmoro
