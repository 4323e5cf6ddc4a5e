#pragma once

#include <QString>

#include <optional>

namespace velmoro {

// The checks a registration passes before anything is stored, with the words the user is told. The
// toolbar shows a refusal in a message box, the command line as its error; both use these.
namespace RegistrationRules {

struct Refusal
{
    QString title;
    QString text; // may hold CR LF
};

constexpr int LongestStepLeadSeconds = 300;

// じわじわ bids again after every extension, which a lead longer than five minutes would outrun.
std::optional<Refusal> leadSeconds(const QString& method, int leadSeconds);
// An auction already in a group (group not empty) keeps quantity 1.
std::optional<Refusal> quantityOfGroupedAuction(int quantity, const QString& group);
// Only an auction of quantity 1 may join a group (group not empty).
std::optional<Refusal> groupOfQuantity(int quantity, const QString& group);

} // namespace RegistrationRules
} // namespace velmoro
