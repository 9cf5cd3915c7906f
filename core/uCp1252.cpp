#include "core/uCp1252.h"

namespace {
// 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString Cp1252::Decodificar(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F)
            s += QChar(kFaixa80[b - 0x80] ? kFaixa80[b - 0x80] : char16_t(b));
        else
            s += QChar(char16_t(b));
    }
    return s;
}

QByteArray Cp1252::Codificar(const QString& texto)
{
    // One byte for every character: those outside the code page become '?'.
    QByteArray out(texto.size(), Qt::Uninitialized);
    char* b = out.data();
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *b++ = char(u);
            continue;
        }
        char c = '?';
        for (int i = 0; i < 32; ++i)
            if (kFaixa80[i] == u && u != 0) {
                c = char(0x80 + i);
                break;
            }
        *b++ = c;
    }
    return out;
}
