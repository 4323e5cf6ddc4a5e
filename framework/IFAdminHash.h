#pragma once

#include "framework/IFAreakeywordHash.h"

namespace velmoro {

// Top level of the interface registry: one area table per decision ID. The empty decision ID and
// "_default" are the same entry.
class IFAdminHash
{
public:
    std::shared_ptr<IFAreakeywordHash> SearchDecision(const QString& decisionId) const;
    void PushInterface(const QString& decisionId,
                       const QString& areaKeyword,
                       const QString& ifKeyword,
                       std::shared_ptr<IFDriver> driver);
    std::shared_ptr<IFDriver>
    SearchInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) const;
    void DeleteInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    // Drops every entry.
    void Clear() { m_decisions.Clear(); }

    static QString decisionKey(const QString& decisionId);

private:
    ObjectHashList<IFAreakeywordHash> m_decisions;
};

} // namespace velmoro
