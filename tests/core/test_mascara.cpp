#include "core/uMascara.h"

#include <gtest/gtest.h>

namespace {

struct CasoMascara {
    const char* texto;
    const char* mascara;
    char16_t branco;
    const char* esperado;
};

// Texts and masks as the stations and the address parameters use them.
const CasoMascara kCasosMascara[] = {
    {"A0203", "L.99.99;0;_", u' ', "A.02.03"},
    {"A020304", "L.99.99.99;0;_", u' ', "A.02.03.04"},
    {"12345678", "99.999.999;0;_", u' ', "12.345.678"},
    // positions the text does not reach show the blank; extra characters stay
    {"A02", "L.99.99;0;_", u' ', "A.02.  "},
    {"", "L.99.99;0;_", u' ', " .  .  "},
    {"A020304X", "L.99.99.99;0;_", u' ', "A.02.03.04X"},
    // literals kept in the text (date masks)
    {"01/02/2024", "!99/99/9999;1;_", u' ', "01/02/2024"},
    {"01022024", "!99/99/9999;1;_", u' ', "01/02/2024"},
    {"", "!99/99/9999;1;_", u'_', "__/__/____"},
    {"01/02/", "99/99/9999;1;_", u' ', "01/02/    "},
    // "!" without literals in the text: filled from the right
    {"1234", "!999-9999;0;_", u' ', "   -1234"},
    // escaped position character, "_" shown as a blank, case directives ignored
    {"12", "\\A99;0;_", u' ', "A12"},
    {"1234", "99_99;0;_", u' ', "12 34"},
    {"ab", ">ll;0;_", u' ', "ab"},
    // no fields: the literals are taken as kept in the text
    {"A02", "L.99", u' ', "A.02"},
};

class MascaraFormatar : public ::testing::TestWithParam<CasoMascara> {};

TEST_P(MascaraFormatar, ColocaOTextoNaMascara)
{
    const CasoMascara& c = GetParam();
    EXPECT_EQ(FormatarComMascara(QString::fromUtf8(c.texto), QString::fromUtf8(c.mascara), QChar(c.branco)),
              QString::fromUtf8(c.esperado))
        << c.texto << " / " << c.mascara;
}

INSTANTIATE_TEST_SUITE_P(Casos, MascaraFormatar, ::testing::ValuesIn(kCasosMascara));

TEST(MascaraCampos, SalvarLiteraisEBranco)
{
    struct Caso {
        const char* mascara;
        bool salva;
        char16_t branco;
    };
    const Caso casos[] = {
        {"L.99.99;0;_", false, u'_'},
        {"!99/99/9999;1;_", true, u'_'},
        {"99;0;*", false, u'*'},
        {"99.99;0", false, u'_'},
        {"L.99", true, u'_'},
        {"", true, u'_'},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MascaraSalvaLiterais(QString::fromUtf8(c.mascara)), c.salva) << c.mascara;
        EXPECT_EQ(BrancoDaMascara(QString::fromUtf8(c.mascara)), QChar(c.branco)) << c.mascara;
    }
}

}  // namespace
