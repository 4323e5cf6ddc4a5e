// "velmoro web …": which words make a request, that the password never travels as an argument, and
// what the status prints.
#include "app/AnswerText.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Each row gives the words after the program name, the request they must produce, the error they
// must produce (empty when they parse), and whether the client must ask for a new password.
TEST(WebCommand, TheWordsMakeARequestOrSayWhatIsWrong)
{
    const struct
    {
        QStringList words;
        QJsonObject request;
        QString error;
        // Defaults to false, so only the row for the bare "password" action sets it.
        bool asksPassword = false;
    } cases[] = {
        {{u"web"_qs, u"on"_qs}, {{u"command"_qs, u"web"_qs}, {u"action"_qs, u"on"_qs}}, {}},
        {{u"web"_qs, u"on"_qs, u"--address"_qs, u"192.168.1.10"_qs, u"--port"_qs, u"8443"_qs},
         {{u"command"_qs, u"web"_qs},
          {u"action"_qs, u"on"_qs},
          {u"address"_qs, u"192.168.1.10"_qs},
          {u"port"_qs, u"8443"_qs}},
         {}},
        {{u"web"_qs, u"off"_qs}, {{u"command"_qs, u"web"_qs}, {u"action"_qs, u"off"_qs}}, {}},
        {{u"web"_qs, u"password"_qs}, {{u"command"_qs, u"web"_qs}, {u"action"_qs, u"password"_qs}}, {}, true},
        {{u"web"_qs}, {}, u"velmoro web needs on, off, status or password"_qs},
        {{u"web"_qs, u"restart"_qs}, {}, u"velmoro web needs on, off, status or password"_qs},
        {{u"web"_qs, u"off"_qs, u"--port"_qs, u"1"_qs}, {}, u"--address and --port go with velmoro web on"_qs},
        {{u"web"_qs, u"password"_qs, u"hunter22"_qs}, {}, u"unexpected argument: hunter22"_qs},
    };
    // The same three checks run for every row, with the joined words printed so a failure names
    // its row.
    for (const auto& c : cases) {
        const CommandLine::Parsed parsed = CommandLine::parse(c.words);
        EXPECT_EQ(parsed.error, c.error) << c.words.join(u' ').toStdString();
        // On an error the request is not compared, since its content then does not matter beyond
        // the password check below.
        if (c.error.isEmpty())
            EXPECT_EQ(parsed.request, c.request) << c.words.join(u' ').toStdString();
        EXPECT_EQ(parsed.needsNewPassword, c.asksPassword) << c.words.join(u' ').toStdString();
        // Holds for every row, the refused "password hunter22" included: a password given as a
        // word is rejected as an unexpected argument and never copied into the request.
        EXPECT_FALSE(parsed.request.contains(u"password"_qs)) << "read by the client, never from the words";
    }
}

// Both calls pass false as forRequest's second argument; only the answer object changes between
// them.
TEST(WebCommand, TheStatusSaysOnOrOffTheAddressAndTheFingerprint)
{
    const QJsonObject request{{u"command"_qs, u"web"_qs}, {u"action"_qs, u"status"_qs}};
    const QString fingerprint = u"AB:CD:EF"_qs;
    // With enabled and listening true, the status prints "on", the url, the fingerprint after
    // "SHA-256" and "set", each value padded to the same column.
    EXPECT_EQ(AnswerText::forRequest(request,
                                     false,
                                     {{u"ok"_qs, true},
                                      {u"enabled"_qs, true},
                                      {u"listening"_qs, true},
                                      {u"url"_qs, u"https://192.168.1.10:8480/"_qs},
                                      {u"fingerprint"_qs, fingerprint},
                                      {u"passwordSet"_qs, true}}),
              u"web page:     on\n"
              "address:      https://192.168.1.10:8480/\n"
              "certificate:  SHA-256 AB:CD:EF\n"
              "password:     set\n"_qs);
    // This answer has no enabled, listening or fingerprint keys; it must read as off, with no
    // certificate and a hint for setting a password.
    const QString off = AnswerText::forRequest(
        request, false, {{u"ok"_qs, true}, {u"url"_qs, u"http://127.0.0.1:8480/"_qs}, {u"passwordSet"_qs, false}});
    // Only the first line and two substrings are checked, so the address line is free to vary.
    EXPECT_TRUE(off.startsWith(u"web page:     off\n"_qs)) << off.toStdString();
    EXPECT_TRUE(off.contains(u"certificate:  none (plain HTTP on loopback)\n"_qs)) << off.toStdString();
    EXPECT_TRUE(off.contains(u"password:     not set (velmoro web password)\n"_qs)) << off.toStdString();
}

} // namespace
