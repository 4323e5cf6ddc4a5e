#pragma once

#include "tools/sitesim/FaultInjector.h"
#include "tools/sitesim/HttpResponse.h"
#include "tools/sitesim/RequestRecord.h"
#include "tools/sitesim/SiteState.h"

#include "common/Clock.h"

#include <functional>
#include <memory>

namespace velmoro::sitesim {

// The whole simulated site behind the HTTP server: records each request, stages any fault that
// matches it, and hands it to the control surface or to the site's pages.
class Simulator final : public RequestHandler
{
public:
    using Log = std::function<void(const QString&)>;

    // All times come from clock, so a test can stand at any moment without waiting.
    Simulator(const Clock& clock, const Scenario& scenario, Log log = {}, bool verbose = false);

    Reply handle(const HttpRequest& request) override;
    Reply reject(const HttpError& error, const QString& peer) override;
    // The site's one-way delay; control requests come at once.
    int arrivalDelayMs(const HttpRequest& request) const override;

    // Starts the scenario afresh at the clock's present moment; its faults replace the staged ones.
    void load(const Scenario& scenario);

    SiteState& state() { return *m_state; }
    RequestRecord& record() { return m_record; }
    FaultInjector& faults() { return m_faults; }

    // The Date header's text for an instant: "Sun, 06 Nov 1994 08:49:37 GMT".
    static QByteArray httpDate(const QDateTime& when);

private:
    HttpResponse staged(const Fault& fault, const HttpRequest& request) const;
    void log(const QString& line) const;

    const Clock& m_clock;
    std::unique_ptr<SiteState> m_state;
    FaultInjector m_faults;
    RequestRecord m_record;
    Log m_log;
    bool m_verbose;
};

} // namespace velmoro::sitesim
