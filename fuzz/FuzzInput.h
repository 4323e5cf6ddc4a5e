#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace velmoro::fuzz {

// Splits one fuzz input into the few choices a target makes (a selector byte, a small number) and
// the text it parses. Choices come from the front so that the text stays the bulk of the input and
// mutations of it keep their meaning.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size);

    // One byte from the front, 0 when the input is used up.
    quint8 takeByte();
    // Bytes up to the next NUL (or the end); lets one input carry several texts.
    QByteArray takeField();
    QByteArray rest() const;
    // The rest read as UTF-8 (invalid sequences become U+FFFD), the form pages reach the parsers in.
    QString restText() const { return QString::fromUtf8(rest()); }

private:
    const char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// An invariant of the code under test; when it fails the input is reported as a finding (abort).
void check(bool condition, const char* what);

} // namespace velmoro::fuzz

// Every target defines this, the libFuzzer entry point; the replay main calls it too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
