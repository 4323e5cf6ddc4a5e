/*
 * Passes each HTTP request either to the control surface or to the simulated site, after first
 * bringing the auction house up to the clock's present moment. Site requests are recorded before
 * routing, and their record entry is completed once the status, fault name and handler note are
 * known. A fault staged for the request's host and path either stands in for the site's answer or
 * changes how a normal answer is delivered. Every site reply waits the scenario's one-way delay on
 * top of any fault delay.
 */
#include "tools/sitesim/Simulator.h"

#include "tools/sitesim/ControlApi.h"
#include "tools/sitesim/ResponseFactory.h"
#include "tools/sitesim/SiteRouter.h"

#include <QDebug>
#include <QLocale>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

Simulator::Simulator(const Clock& clock, const Scenario& scenario, Log log, bool verbose)
    : m_clock(clock)
    , m_log(std::move(log))
    , m_verbose(verbose)
{
    load(scenario);
}

void Simulator::load(const Scenario& scenario)
{
    // A new SiteState replaces the old one entirely, so sessions, challenges and auction progress
    // from the previous scenario are gone, while the request record is kept. Faults are cleared
    // before the scenario's own are added.
    m_state = std::make_unique<SiteState>(scenario, m_clock.currentDateTime());
    m_faults.clear();
    for (const Fault& fault : scenario.faults)
        m_faults.add(fault);
}

void Simulator::log(const QString& line) const
{
    if (m_log)
        m_log(line);
    else
        qWarning().noquote() << line;
}

QByteArray Simulator::httpDate(const QDateTime& when)
{
    // The C locale keeps the day and month names in English whatever the system locale is.
    return QLocale::c().toString(when.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1();
}

int Simulator::arrivalDelayMs(const HttpRequest& request) const
{
    return m_state->hosts.roleOf(request.host) == HostRole::Control ? 0 : m_state->timing.oneWayDelayMs;
}

Reply Simulator::handle(const HttpRequest& request)
{
    const QDateTime now = m_clock.currentDateTime();
    const HostRole role = m_state->hosts.roleOf(request.host);
    // Advancing before the branch means the control surface and the pages both see the auctions as
    // they stand at this instant.
    m_state->house.advanceTo(now);
    // Control requests skip the record and fault staging, and their reply gets no added one-way
    // delay.
    if (role == HostRole::Control) {
        // A scenario loaded here replaces the state the control surface works on; it returns at once.
        ControlApi control(*m_state, m_faults, m_record, now, [this](const Scenario& scenario) { load(scenario); });
        return {control.handle(request), {}};
    }
    SiteRouter router(*m_state);

    RecordEntry entry;
    entry.at = now;
    entry.method = QString::fromLatin1(request.method);
    entry.host = request.host;
    entry.role = HostMap::roleName(role);
    entry.path = QString::fromLatin1(request.path);
    entry.target = request.proxyForm ? u"proxy"_s : u"origin"_s;
    entry.fields = router.fields(request).fields();
    entry.cookies = request.cookieNames();
    const qint64 seq = m_record.add(entry);

    Reply reply;
    const auto fault = m_faults.take(request.host, entry.path);
    QString note;
    // Only these four kinds stand in for the site's answer. Delay, Stall, Close and WrongCharset
    // let the router run and then change the delivery or the response.
    const bool replaces = fault
        && (fault->kind == Fault::Kind::Empty || fault->kind == Fault::Kind::Status500
            || fault->kind == Fault::Kind::RedirectLoop || fault->kind == Fault::Kind::Redirect307);
    if (replaces) {
        // The request is dropped before the site sees it, so a retry finds everything unchanged.
        reply.response = staged(*fault, request);
    } else {
        SiteAnswer answer = router.route(request, role, now);
        reply.response = std::move(answer.response);
        note = answer.note;
    }
    if (fault) {
        switch (fault->kind) {
        case Fault::Kind::Delay:
            // A negative delay is clamped to zero. The one-way delay is added afterwards, so a 500
            // ms fault with a 40 ms one-way delay sends the answer after 540 ms.
            reply.delivery.delayMs = std::max(0, fault->ms);
            break;
        case Fault::Kind::Stall:
            reply.delivery.body = Delivery::Body::StallMidway;
            reply.delivery.stallMs = fault->ms;
            break;
        case Fault::Kind::Close:
            reply.delivery.body = Delivery::Body::CloseMidway;
            break;
        case Fault::Kind::WrongCharset:
            ResponseFactory::mislabelCharset(reply.response);
            break;
        case Fault::Kind::Empty:
        case Fault::Kind::Status500:
        case Fault::Kind::RedirectLoop:
        case Fault::Kind::Redirect307:
            break;
        }
    }
    // Stamped when the site handled it, as a web server does: a client can set its clock against it.
    reply.response.setHeader("Date", httpDate(now));
    // The answer travels back as long as the request took to come.
    reply.delivery.delayMs += m_state->timing.oneWayDelayMs;
    // An empty fault name marks a request that no fault touched, both in the record and in the
    // verbose log.
    const QString faultName = fault ? Fault::kindName(fault->kind) : QString();
    m_record.complete(seq, reply.response.status, faultName, note);
    // The query itself is never written to the log, only hinted at by an ellipsis, so form values
    // stay out of it.
    if (m_verbose)
        log(u"%1 %2 %3%4 -> %5%6%7"_s.arg(entry.method,
                                          request.host,
                                          entry.path,
                                          request.query.isEmpty() ? QString() : u"?…"_s,
                                          QString::number(reply.response.status),
                                          faultName.isEmpty() ? QString() : u" [fault " + faultName + u"]",
                                          note.isEmpty() ? QString() : u" " + note));
    return reply;
}

HttpResponse Simulator::staged(const Fault& fault, const HttpRequest& request) const
{
    switch (fault.kind) {
    case Fault::Kind::Status500:
        return ResponseFactory::html(u"<html><body>Internal Server Error</body></html>"_s, PageEncoding::ShiftJis, 500);
    case Fault::Kind::RedirectLoop: {
        // The redirect must be absolute, so without an authority it falls back to the loopback
        // address. It points back at the very path and query that were requested.
        const QString authority = request.authority.isEmpty() ? u"127.0.0.1"_s : request.authority;
        const QString query = request.query.isEmpty() ? QString() : u"?"_s + QString::fromLatin1(request.query);
        return ResponseFactory::redirect(u"http://"_s + authority + QString::fromLatin1(request.path) + query);
    }
    case Fault::Kind::Redirect307:
        return ResponseFactory::redirect(fault.location, 307);
    // This covers the Empty kind: a body of no bytes labelled as Shift_JIS HTML.
    default:
        return ResponseFactory::bytes({}, "text/html; charset=Shift_JIS");
    }
}

Reply Simulator::reject(const HttpError& error, const QString& peer)
{
    log(u"rejected request from %1: %2 (%3)"_s.arg(peer, error.message).arg(error.status));
    // A rejected request still gets a record entry, marked invalid and completed at once with the
    // error's status and message, so malformed requests show up in the record too.
    RecordEntry entry;
    entry.at = m_clock.currentDateTime();
    entry.role = u"invalid"_s;
    const qint64 seq = m_record.add(entry);
    m_record.complete(seq, error.status, {}, error.message);
    return {ResponseFactory::text(error.message + u"\n"_s, error.status), {}};
}

} // namespace velmoro::sitesim
