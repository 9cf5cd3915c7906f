/*
 * Checks that ConverterValor turns date and time text read from the database into a QDate,
 * QDateTime or QTime for the requested field type. The test is table-driven: each TCasoData row is
 * run once through the single parameterised test, and the result is compared with the expected
 * QVariant.
 */
#include "core/uDataPacket.h"

#include <QDateTime>
#include <gtest/gtest.h>

// Dates come back from SQLite as text; the usual shapes are read directly,
// the others as before through the format parsing. Both give the same values.
namespace {
// A row holds the database text, the field type to convert to, and the expected value; for text
// that is not a date, the expected value is a default-constructed, invalid one.
struct TCasoData {
    const char* texto;
    TFieldType tipo;
    QVariant esperado;
};

class ConversaoDatas : public ::testing::TestWithParam<TCasoData> {};

TEST_P(ConversaoDatas, TextoDoBancoViraOValor)
{
    const TCasoData& c = GetParam();
    const QVariant v = ConverterValor(QString::fromUtf8(c.texto), c.tipo);
    // The input text is attached so a failure names the row that broke.
    EXPECT_EQ(v, c.esperado) << c.texto;
}

const QDate kDia(2025, 6, 16);

// Worked cases: ".0421" keeps 42 ms, surrounding spaces are ignored, and ftTime keeps only the
// time of a full timestamp.
INSTANTIATE_TEST_SUITE_P(
    Formatos, ConversaoDatas,
    ::testing::Values(
        TCasoData{"2025-06-16", TFieldType::ftDate, kDia},
        TCasoData{"2025-06-16 13:05:09", TFieldType::ftDate, kDia},
        TCasoData{"2025-06-16", TFieldType::ftDateTime, QDateTime(kDia, QTime(0, 0))},
        TCasoData{"2025-06-16 13:05:09", TFieldType::ftDateTime, QDateTime(kDia, QTime(13, 5, 9))},
        TCasoData{"2025-06-16 13:05:09.042", TFieldType::ftDateTime, QDateTime(kDia, QTime(13, 5, 9, 42))},
        TCasoData{"2025-06-16T13:05:09", TFieldType::ftDateTime, QDateTime(kDia, QTime(13, 5, 9))},
        TCasoData{" 2025-06-16 13:05 ", TFieldType::ftDateTime, QDateTime(kDia, QTime(13, 5))},
        TCasoData{"2025-06-16 13:05:09.0421", TFieldType::ftDateTime, QDateTime(kDia, QTime(13, 5, 9, 42))},
        TCasoData{"13:05:09", TFieldType::ftTime, QTime(13, 5, 9)},
        TCasoData{"13:05:09.500", TFieldType::ftTime, QTime(13, 5, 9, 500)},
        TCasoData{"13:05", TFieldType::ftTime, QTime(13, 5)},
        TCasoData{"2025-06-16 13:05:09", TFieldType::ftTime, QTime(13, 5, 9)},
        // Not dates: nothing valid comes out.
        TCasoData{"2025-02-30", TFieldType::ftDate, QDate()},
        TCasoData{"2025-06-16 25:00:00", TFieldType::ftDateTime, QDateTime()},
        TCasoData{"16/06/2025", TFieldType::ftDate, QDate()},
        TCasoData{"1x:05:09", TFieldType::ftTime, QTime()}));
}  // namespace
