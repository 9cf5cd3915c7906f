#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTImpressaoStatus.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>

namespace {
QString Log()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    return f.open(QIODevice::ReadOnly) ? Cp1252::Decodificar(f.readAll()) : QString();
}
// A message as the log writes it: every line break a CRLF.
QString NoLog(QString mensagem)
{
    return mensagem.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
}

template <class F>
QString Erro(F&& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

QList<int> Codigos(const TDataPacket& p, const QString& campo = QStringLiteral("cdEntrada"))
{
    QList<int> r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << p.Valor(i, campo).toInt();
    return r;
}

THistorico Historico()
{
    THistorico h;
    h.SetCodigoUsuario(1);
    h.SetCodigoFuncao(4);
    h.SetEstacao(QStringLiteral("ESTACAO-ENTRADA"));
    h.SetModulo(QStringLiteral("Entrada"));
    return h;
}

// The arguments of the two-date search, named.
struct TFiltro {
    QString codigo{}, ini{}, fim{}, nf{}, dtNf{}, cdForn{}, forn{}, tipo{}, status{}, impressao{}, produto{};
};

TDataPacket Pesquisar(const TFiltro& f)
{
    return TEntrada::Pesquisar(f.codigo, f.ini, f.fim, f.nf, f.dtNf, f.cdForn, f.forn, f.tipo, f.status, f.impressao,
                               f.produto);
}

const QString kExclusao =
    QStringLiteral("[TEntrada] Operação inválida!\rA Entrada selecionada não pode ser excluída.\r\rStatus atual: ");
}  // namespace

class EntradaTeste : public BancoTeste {
protected:
    QVariant Coluna(int cdEntrada, const QString& coluna)
    {
        return Cnt().Escalar(QStringLiteral("SELECT %1 FROM tbEntrada WHERE cdEntrada = :p").arg(coluna),
                             {{"p", cdEntrada}});
    }
    int Contar(const QString& tabela, int cdEntrada)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cdEntrada = :p").arg(tabela), {{"p", cdEntrada}})
            .toInt();
    }
    int Historicos()
    {
        return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbHistorico WHERE Estacao = 'ESTACAO-ENTRADA'"))
            .toInt();
    }
    // Receipts of the invoice-number cases, each with a product unless told.
    void InserirEntrada(int codigo, const QString& nf, bool comProduto = true)
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, "
                                      "cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus) "
                                      "VALUES (:c, :d, :nf, :dnf, 1, 2, 1, 1)"),
                       {{"c", codigo},
                        {"d", QDateTime(QDate(2026, 12, 10), QTime(9, 0))},
                        {"nf", nf},
                        {"dnf", QDate(2026, 12, 9)}});
        if (comProduto)
            Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                          "VALUES (:c, 1001, 10)"),
                           {{"c", codigo}});
    }
};

TEST_P(EntradaTeste, PegarEntradaAbertaComChegada)
{
    const auto e = TEntrada::PegarEntrada(" 5001 ");
    EXPECT_EQ(e->Codigo(), 5001);
    EXPECT_EQ(e->Data(), QDateTime(QDate(2026, 11, 23), QTime(8, 15)));
    EXPECT_EQ(e->NotaFiscal(), "000123456");
    EXPECT_EQ(e->DataNotaFiscal(), QDate(2026, 11, 20));
    EXPECT_FALSE(e->DataConferencia().isValid());
    EXPECT_EQ(e->Status()->Codigo(), 1);
    EXPECT_EQ(e->Status()->Nome(), "Aberta");
    EXPECT_EQ(e->Impressao()->Codigo(), 1);
    EXPECT_EQ(e->Impressao()->Nome(), "Não Impresso");
    EXPECT_EQ(e->MotivoSegregado(), nullptr);
    EXPECT_EQ(e->DtChegadaCarga(), QDate(2026, 11, 23));
    EXPECT_EQ(e->HrChegadaCarga(), "08:40:00");
    EXPECT_EQ(e->ChegaCarga(), QDateTime(QDate(2026, 11, 23), QTime(8, 40)));
    EXPECT_EQ(e->TpMarcacao(), 1);
    EXPECT_FALSE(e->InicioConferencia().isValid());
    EXPECT_FALSE(e->FinalConferencia().isValid());
    EXPECT_EQ(e->CodigoTipo(), 1);
    EXPECT_EQ(e->CodigoFornecedor(), 1);

    const auto semChegada = TEntrada::PegarEntrada("5003");
    EXPECT_FALSE(semChegada->DtChegadaCarga().isValid());
    EXPECT_EQ(semChegada->HrChegadaCarga(), "");
    EXPECT_FALSE(semChegada->ChegaCarga().isValid());
}

TEST_P(EntradaTeste, PegarEntradaTomaOInicioDaConferenciaDaTabelaCerta)
{
    // Open: the first working count; no end while open.
    const auto aberta = TEntrada::PegarEntrada("5002");
    EXPECT_EQ(aberta->InicioConferencia(), QDateTime(QDate(2026, 11, 24), QTime(10, 20)));
    EXPECT_FALSE(aberta->FinalConferencia().isValid());

    // Closed: both from the final tally (the last count is another user's).
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET cdSegregadoMotivo = 2 WHERE cdEntrada = 5013"));
    const auto fechada = TEntrada::PegarEntrada("5013");
    EXPECT_EQ(fechada->Status()->Nome(), "Fechada");
    EXPECT_EQ(fechada->Impressao()->Nome(), "Impresso");
    EXPECT_EQ(fechada->DataConferencia(), QDateTime(QDate(2026, 11, 16), QTime(15, 42, 10)));
    EXPECT_EQ(fechada->InicioConferencia(), QDateTime(QDate(2026, 11, 16), QTime(13, 5)));
    EXPECT_EQ(fechada->FinalConferencia(), QDateTime(QDate(2026, 11, 16), QTime(14, 20, 44)));
    ASSERT_NE(fechada->MotivoSegregado(), nullptr);
    EXPECT_EQ(fechada->MotivoSegregado()->Codigo(), 2);
    EXPECT_EQ(fechada->MotivoSegregado()->Nome(), "Embalagem Violada");
}

TEST_P(EntradaTeste, PegarEntradaRecusada)
{
    const struct {
        QString codigo, mensagem;
    } casos[] = {
        {"50a1", "Código da Entrada inválido!"},
        {"", "Código da Entrada inválido!"},
        {"99999999999", "Código da Entrada inválido!"},
        {"999999", "Entrada não encontrada!"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Erro([&] { TEntrada::PegarEntrada(c.codigo); }), c.mensagem) << c.codigo.toStdString();
        EXPECT_TRUE(Log().contains("[TEntrada] " + c.mensagem));
    }
}

TEST_P(EntradaTeste, TipoEFornecedorCarregadosNaPrimeiraLeitura)
{
    const auto e = TEntrada::PegarEntrada("5014");
    ASSERT_NE(e->Tipo(), nullptr);
    EXPECT_EQ(e->Tipo()->Nome(), "Cross Docking");
    EXPECT_EQ(e->Tipo()->Estoque().Codigo(), 2);
    ASSERT_NE(e->Fornecedor(), nullptr);
    EXPECT_EQ(e->Fornecedor()->Nome(), "Comercial Boa Safra S.A.");

    e->SetTipo(nullptr);
    EXPECT_EQ(e->CodigoTipo(), 0);
    EXPECT_EQ(e->Tipo(), nullptr);
    e->SetFornecedor(nullptr);
    EXPECT_EQ(e->CodigoFornecedor(), 0);
    EXPECT_EQ(Erro([&] { e->Fornecedor(); }), "Código do Fornecedor inválido!");
    e->SetFornecedor(TFornecedor::PegarFornecedor(3));
    EXPECT_EQ(e->CodigoFornecedor(), 3);
}

TEST_P(EntradaTeste, PesquisarPorFiltros)
{
    const struct {
        TFiltro filtro;
        QList<int> esperado;
    } casos[] = {
        {{}, {5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011, 5012, 5013, 5014, 5015}},
        // A code or an invoice number ignores the dates, even unreadable or half-given ones.
        {{.codigo = "5001", .ini = "xx/yy", .dtNf = "01/01/2020"}, {5001}},
        {{.codigo = "501%"}, {5010, 5011, 5012, 5013, 5014, 5015}},
        {{.ini = "30/11/2026", .nf = "9876"}, {5006}},
        // Day range, both ends included.
        {{.ini = "23/11/2026", .fim = "25/11/2026"}, {5001, 5002, 5003}},
        {{.ini = "2026-12-01", .fim = "2026-12-01"}, {5007, 5008}},
        {{.ini = "  /  /    ", .fim = ""}, {5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011, 5012,
                                          5013, 5014, 5015}},
        // Invoice numbers match by their end.
        {{.nf = "123456"}, {5001}},
        {{.nf = "0000"}, {}},
        {{.dtNf = "20/11/2026"}, {5001}},
        {{.cdForn = "5"}, {5006, 5007, 5010, 5015}},
        {{.forn = "horizonte"}, {5001, 5005, 5012, 5013}},
        {{.forn = "LABORATÓRIO"}, {5003, 5011}},
        {{.tipo = "4"}, {5006, 5007, 5015}},
        {{.status = "2"}, {5013, 5014, 5015}},
        {{.impressao = "2"}, {5013}},
        {{.produto = "1012"}, {5004, 5008}},
        {{.cdForn = "2", .status = "1", .produto = "1003"}, {5004, 5008}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Codigos(Pesquisar(c.filtro)), c.esperado)
            << c.filtro.codigo.toStdString() << " " << c.filtro.ini.toStdString() << " " << c.filtro.nf.toStdString()
            << " " << c.filtro.forn.toStdString();

    // The one-date form finds the receipts of that day.
    EXPECT_EQ(Codigos(TEntrada::Pesquisar("", "01/12/2026", "", "", "", "", "", "", "", "")), (QList<int>{5007, 5008}));

    const TDataPacket p = Pesquisar({.codigo = "5014"});
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "nmEntradaTipo").toString(), "Cross Docking");
    EXPECT_EQ(p.Valor(0, "nmEntradaStatus").toString(), "Fechada");
    EXPECT_EQ(p.Valor(0, "nmImpressaoStatus").toString(), "Não Impresso");
    EXPECT_EQ(p.Valor(0, "nmFornecedor").toString(), "Comercial Boa Safra S.A.");
    EXPECT_EQ(p.Valor(0, "dtEntrada").toDateTime(), QDateTime(QDate(2026, 11, 18), QTime(9, 30)));
    EXPECT_EQ(p.Valor(0, "dtNotaFiscal").toDate(), QDate(2026, 11, 17));
    EXPECT_EQ(p.Valor(0, "cdSegregadoMotivo").toInt(), 0);
    EXPECT_EQ(p.Valor(0, "nmSegregadoMotivo").toString(), "");
}

TEST_P(EntradaTeste, PesquisarPorNotaFiscalComZerosEAspas)
{
    InserirEntrada(6001, "4711");
    InserirEntrada(6002, "004711");
    InserirEntrada(6003, "47'11");
    InserirEntrada(6004, "94711", false);  // no product: never listed
    InserirEntrada(6005, "12345678901234567890");  // the column's full width

    EXPECT_EQ(Codigos(Pesquisar({.nf = "4711"})), (QList<int>{6001, 6002}));
    EXPECT_EQ(Codigos(Pesquisar({.nf = "47'11"})), (QList<int>{6003}));
    // A number longer than the column is no invoice's (not the one it begins with).
    EXPECT_EQ(Codigos(Pesquisar({.nf = "12345678901234567890"})), (QList<int>{6005}));
    EXPECT_EQ(Codigos(Pesquisar({.nf = "123456789012345678901"})), QList<int>{});
    EXPECT_EQ(Codigos(Pesquisar({.codigo = "6004"})), QList<int>{});
    EXPECT_EQ(Codigos(Pesquisar({.forn = "x' OR '1'='1"})), QList<int>{});
}

TEST_P(EntradaTeste, PesquisarRecusado)
{
    const struct {
        TFiltro filtro;
        QString mensagem;
    } casos[] = {
        {{.ini = "23/11/2026"}, "Preencha a data inicial e final"},
        {{.fim = "23/11/2026"}, "Preencha a data inicial e final"},
        {{.ini = "31/02/2026", .fim = "01/03/2026"}, "Data da Entrada inválida!"},
        {{.ini = "01/03/2026", .fim = "abc"}, "Data da Entrada inválida!"},
        {{.dtNf = "32/01/2026"}, "Data da Nota Fiscal inválida!"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Erro([&] { Pesquisar(c.filtro); }), c.mensagem) << c.filtro.ini.toStdString();
        EXPECT_TRUE(Log().contains("[TEntrada] " + c.mensagem));
    }
}

TEST_P(EntradaTeste, PesquisarColetorListaAbertasComOuSemProdutos)
{
    InserirEntrada(6004, "94711", false);
    // Status, print status and product do not filter; closed receipts never show.
    EXPECT_EQ(Codigos(TEntrada::PesquisarColetor("", "01/12/2026", "", "", "", "", "", "2", "2", "9999")),
              (QList<int>{5007, 5008}));
    EXPECT_EQ(Codigos(TEntrada::PesquisarColetor("6004", "", "", "", "", "", "", "", "", "")), QList<int>{6004});
    EXPECT_EQ(Codigos(TEntrada::PesquisarColetor("5013", "", "", "", "", "", "", "", "", "")), QList<int>{});
    EXPECT_EQ(Codigos(TEntrada::PesquisarColetor("", "", "", "", "", "serra", "", "", "", "")),
              (QList<int>{5006, 5007, 5010}));
    EXPECT_EQ(Erro([] { TEntrada::PesquisarColetor("", "1/13/2026", "", "", "", "", "", "", "", ""); }),
              "Data da Entrada inválida!");
}

TEST_P(EntradaTeste, AlteracoesDeUmCampo)
{
    const auto e = TEntrada::PegarEntrada("5001");
    e->AlterarImpressaoStatus(2);
    EXPECT_EQ(Coluna(5001, "cdImpressaoStatus").toInt(), 2);
    EXPECT_EQ(e->Impressao()->Codigo(), 2);
    EXPECT_EQ(e->Impressao()->Nome(), "Não Impresso");  // the name is not reloaded

    e->AlterarTipoEntrada(3);
    EXPECT_EQ(Coluna(5001, "cdEntradaTipo").toInt(), 3);
    EXPECT_EQ(e->CodigoTipo(), 1);  // the loaded type stays

    // They join the caller's transaction.
    Cnt().IniciarTransacao();
    e->AlterarTipoEntrada(5);
    Cnt().Desfazer();
    EXPECT_EQ(Coluna(5001, "cdEntradaTipo").toInt(), 3);

    // A receipt deleted meanwhile is refused instead of reported as changed.
    Cnt().Executar(QStringLiteral("DELETE FROM tbEntrada WHERE cdEntrada = 5001"));
    EXPECT_EQ(Erro([&] { e->AlterarImpressaoStatus(1); }), "[TEntrada] Entrada não encontrada!");
    EXPECT_EQ(Erro([&] { e->AlterarTipoEntrada(1); }), "[TEntrada] Entrada não encontrada!");
    EXPECT_EQ(e->Impressao()->Codigo(), 2);
}

TEST_P(EntradaTeste, ExcluirEntradaAberta)
{
    // 5005 is partly counted: products, invoiced lots and working tally go with it.
    const auto e = TEntrada::PegarEntrada("5005");
    THistorico h = Historico();
    e->Excluir(h);

    EXPECT_TRUE(Coluna(5005, "cdEntrada").isNull());
    for (const char* t : {"tbEntradaProduto", "tbEntradaProdutoLote", "tbEntradaConferenciaLote",
                          "tbEntradaConferenciaSegregado"})
        EXPECT_EQ(Contar(t, 5005), 0) << t;
    const TDataPacket hist = Cnt().Consultar(
        QStringLiteral("SELECT cdRegistro, Observacao FROM tbHistorico WHERE Estacao = 'ESTACAO-ENTRADA'"));
    ASSERT_EQ(hist.RecordCount(), 1);
    EXPECT_EQ(hist.Valor(0, "cdRegistro").toInt(), 5005);
    EXPECT_EQ(hist.Valor(0, "Observacao").toString(), "Exclusão da Entrada");
    EXPECT_FALSE(Cnt().EmTransacao());
}

// The type changes only while the receipt is open, checked by the change
// itself: a receipt closed at another station after it was loaded here, or
// loaded closed, keeps its type and the change is refused.
TEST_P(EntradaTeste, AlterarTipoSoComEntradaAberta)
{
    const QString kFechada =
        QStringLiteral("[TEntrada] Operação cancelada!\rEsta Entrada já foi salva por outro usuário.");
    const auto aberta = TEntrada::PegarEntrada("5003");
    OutraConexao()->Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = 5003"));
    EXPECT_EQ(Erro([&] { aberta->AlterarTipoEntrada(3); }), kFechada);
    EXPECT_EQ(Coluna(5003, "cdEntradaTipo").toInt(), 1);

    const auto fechada = TEntrada::PegarEntrada("5013");
    EXPECT_EQ(Erro([&] { fechada->AlterarTipoEntrada(3); }), kFechada);
    EXPECT_EQ(Coluna(5013, "cdEntradaTipo").toInt(), 1);
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(EntradaTeste, ExcluirRecusado)
{
    THistorico h = Historico();
    const auto fechada = TEntrada::PegarEntrada("5013");
    EXPECT_EQ(Erro([&] { fechada->Excluir(h); }), kExclusao + "Fechada");
    EXPECT_TRUE(Log().contains(NoLog(kExclusao + "Fechada")));
    EXPECT_EQ(Contar("tbEntrada", 5013), 1);

    // Closed at another station after it was loaded here.
    const auto aberta = TEntrada::PegarEntrada("5003");
    OutraConexao()->Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = 5003"));
    EXPECT_EQ(Erro([&] { aberta->Excluir(h); }), kExclusao + "Fechada");
    EXPECT_EQ(aberta->Status()->Codigo(), 2);
    EXPECT_EQ(Contar("tbEntradaProduto", 5003), 3);

    // Deleted at another station: nothing to delete is not a success.
    const auto sumida = TEntrada::PegarEntrada("5004");
    Cnt().Executar(QStringLiteral("DELETE FROM tbEntrada WHERE cdEntrada = 5004"));
    EXPECT_EQ(Erro([&] { sumida->Excluir(h); }), "[TEntrada] Entrada não encontrada!");

    EXPECT_EQ(Historicos(), 0);
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(EntradaTeste, ChegadaDaCarga)
{
    const TDataPacket lista = TEntrada::GetEntradaRegChegada();
    EXPECT_EQ(Codigos(lista, "CdEntrada"), (QList<int>{5003, 5007, 5010, 5011}));
    EXPECT_EQ(lista.Valor(0, "nmFornecedor").toString(), "Laboratório Vale Verde Ltda");
    EXPECT_EQ(lista.Valor(0, "Tipo").toString(), "Compra");
    EXPECT_EQ(lista.Valor(0, "DtEntrada").toDateTime(), QDateTime(QDate(2026, 11, 25), QTime(7, 30)));
    EXPECT_EQ(lista.Valor(0, "NrNotaFiscal").toString(), "000045210");

    EXPECT_TRUE(TEntrada::RegistrarChegada(5003, QDate(2026, 11, 25), "09:15:30", 0));
    const auto e = TEntrada::PegarEntrada("5003");
    EXPECT_EQ(e->DtChegadaCarga(), QDate(2026, 11, 25));
    EXPECT_EQ(e->HrChegadaCarga(), "09:15:30");
    EXPECT_EQ(e->ChegaCarga(), QDateTime(QDate(2026, 11, 25), QTime(9, 15, 30)));
    EXPECT_EQ(e->TpMarcacao(), 0);
    EXPECT_EQ(Codigos(TEntrada::GetEntradaRegChegada(), "CdEntrada"), (QList<int>{5007, 5010, 5011}));

    // A second registration, or one of a closed receipt, changes nothing.
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET DtChegadaCarga = NULL, HrChegadaCarga = NULL "
                                  "WHERE cdEntrada = 5014"));
    EXPECT_FALSE(TEntrada::RegistrarChegada(5003, QDate(2026, 11, 26), "10:00", 1));
    EXPECT_FALSE(TEntrada::RegistrarChegada(5014, QDate(2026, 11, 26), "10:00", 1));
    EXPECT_EQ(TEntrada::PegarEntrada("5003")->ChegaCarga(), QDateTime(QDate(2026, 11, 25), QTime(9, 15, 30)));
    EXPECT_TRUE(Coluna(5014, "DtChegadaCarga").isNull());

    EXPECT_EQ(Erro([] { TEntrada::RegistrarChegada(5007, QDate(2026, 12, 1), "25:99", 1); }),
              "Hora da Chegada inválida!");
    EXPECT_TRUE(Log().contains("[TEntrada] Hora da Chegada inválida!"));
    EXPECT_TRUE(Coluna(5007, "DtChegadaCarga").isNull());
}

INSTANCIAR_NOS_MOTORES(EntradaTeste);
