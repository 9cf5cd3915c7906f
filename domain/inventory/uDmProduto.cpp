#include "domain/inventory/uDmProduto.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTParametro.h"

#include <optional>

namespace
{
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

TFieldDef Texto(const QString& nome)
{
    return Campo(nome, TFieldType::ftString);
}

TFieldDef Inteiro(const QString& nome)
{
    return Campo(nome, TFieldType::ftInteger);
}

TFieldDef Grande(const QString& nome)
{
    return Campo(nome, TFieldType::ftLargeint);
}

TFieldDef Data(const QString& nome)
{
    return Campo(nome, TFieldType::ftDate);
}

// The product columns both code-or-barcode look-ups return.
TFieldDefs CamposProduto()
{
    return {Grande(QStringLiteral("cdProduto")),
            Texto(QStringLiteral("nmProduto")),
            Inteiro(QStringLiteral("Embalagem")),
            Inteiro(QStringLiteral("Altura")),
            Inteiro(QStringLiteral("Largura")),
            Inteiro(QStringLiteral("Comprimento")),
            Inteiro(QStringLiteral("Volume")),
            Inteiro(QStringLiteral("Peso")),
            Inteiro(QStringLiteral("Liquido")),
            Inteiro(QStringLiteral("EstoqueMinimo")),
            Inteiro(QStringLiteral("EstoqueMaximo")),
            Inteiro(QStringLiteral("ValidadeMinimaEntrada")),
            Inteiro(QStringLiteral("ValidadeMinimaSaida")),
            Inteiro(QStringLiteral("cdFabricante")),
            Texto(QStringLiteral("nmFabricante")),
            Inteiro(QStringLiteral("cdProdutoControle")),
            Texto(QStringLiteral("nmProdutoControle")),
            Inteiro(QStringLiteral("cdEndereco")),
            Texto(QStringLiteral("nmEndereco")),
            Texto(QStringLiteral("nmEAN")),
            Inteiro(QStringLiteral("qtEAN")),
            Inteiro(QStringLiteral("ControlSNGPC"))};
}

// An empty filter text is bound as an empty text, never as null.
QString NaoNulo(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

TParams ParamsBusca(qint64 pCdProduto, const QString& pNmEAN)
{
    return {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pNmEAN"), pNmEAN}};
}

// A stored address name's first two characters as a number, as the display
// rules read them.
int DoisPrimeiros(const QString& nome)
{
    const QString par = nome.left(2);
    bool ok = false;
    const int n = par.toInt(&ok);
    if (!ok)
        throw EErro(QStringLiteral("'%1' is not a valid integer value").arg(par));
    return n;
}

// The masks are parameters read from the database; a listing reads each one
// at most once, and only when a row needs it.
class TFormatador
{
public:
    QString Formatar(const QString& localizacao, const QString& tipo)
    {
        if (localizacao.trimmed().isEmpty())
            return localizacao;
        QString tipoNome = tipo;
        if (tipoNome.isEmpty()) {
            const QString rep =
                Cnt()
                    .Escalar(TdmProduto::qryTipoLocalizacao, {{QStringLiteral("pLocalizacao"), localizacao}}, QString())
                    .toString();
            tipoNome = rep == u"N" ? QStringLiteral("Pallet") : QStringLiteral("Flowrack");
        }
        const QString kind = tipoNome.toLower();
        if (kind == u"flowrack")
            return AplicarMascaraEndereco(localizacao, Mascara(FPicking, QStringLiteral("endMascaraPicking")));
        const int inicio = DoisPrimeiros(localizacao);
        if (kind == u"pallet" && inicio < 77)
            return AplicarMascaraEndereco(localizacao, Mascara(FPallet, QStringLiteral("endMascaraPallet")));
        switch (inicio) {
            case 77:
                return QStringLiteral("77.777.777");
            case 88:
                return QStringLiteral("88.888.888");
            case 99:
                return QStringLiteral("Área de Espera");
            default:
                return localizacao;
        }
    }

private:
    static const QString& Mascara(std::optional<QString>& cache, const QString& parametro)
    {
        if (!cache)
            cache = TParametro::PegarParametro(parametro);
        return *cache;
    }

    std::optional<QString> FPicking;
    std::optional<QString> FPallet;
};
}  // namespace

// ---- Loading and saving ----------------------------------------------------------

// The products a read names, each once for every way it names it: by its
// code first (standing for one unit), then by each barcode equal to it
// without leading zeros on both sides (a typed 0007891 finds a stored 7891
// and the reverse; a text of zeros alone never matches one), standing for
// that barcode's units. Two look-ups, each on an index (the barcodes' on
// their form without leading zeros): one condition over the product and its
// barcodes together read every barcode of the catalogue.
const QString kLeituraDoProduto = QStringLiteral(
    "(SELECT cdProduto, 1 AS qtEAN, 0 AS ordem FROM tbProduto WHERE cdProduto = :pCdProduto "
    "  UNION ALL "
    " SELECT cdProduto, qtEAN, 1 AS ordem FROM tbProdutoEAN "
    "  WHERE CAST(:pNmEAN AS VARCHAR(255)) <> '' AND LTRIM(nmEAN, '0') = :pNmEAN) lido ");

// The first row is the one used: the product of that code, else the barcode
// that was read with the fewest units, else the lowest product code.
const QString TdmProduto::qryPegarProduto = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, "
    "       prd.Volume, prd.Peso, prd.Liquido, prd.EstoqueMinimo, prd.EstoqueMaximo, "
    "       prd.ValidadeMinimaEntrada, prd.ValidadeMinimaSaida, prd.cdFabricante, prd.nmFabricante, "
    "       prd.cdProdutoControle, prd.nmProdutoControle, prd.cdEndereco, prd.nmEndereco, prd.nmEAN, "
    "       lido.qtEAN, prd.ControlSNGPC "
    "  FROM ") + kLeituraDoProduto + QStringLiteral(
    "  JOIN vwProduto prd ON prd.cdProduto = lido.cdProduto "
    " ORDER BY lido.ordem, lido.qtEAN, prd.cdProduto "
    " LIMIT 1");

// Products lacking their manufacturer or control type are not found here.
const QString TdmProduto::qryPegarCadastro = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, "
    "       prd.Volume, prd.Peso, prd.Liquido, prd.EstoqueMinimo, prd.EstoqueMaximo, "
    "       prd.ValidadeMinimaEntrada, prd.ValidadeMinimaSaida, prd.cdFabricante, fab.nmFabricante, "
    "       prd.cdProdutoControle, ctl.nmProdutoControle, COALESCE(prd.cdEndereco, 0) AS cdEndereco, "
    "       COALESCE(ende.nmEndereco, '') AS nmEndereco, '' AS nmEAN, lido.qtEAN, "
    "       COALESCE(setr.ControlSNGPC, 0) AS ControlSNGPC "
    "  FROM ") + kLeituraDoProduto + QStringLiteral(
    "  JOIN tbProduto prd ON prd.cdProduto = lido.cdProduto "
    "  JOIN tbFabricante fab ON fab.cdFabricante = prd.cdFabricante "
    "  JOIN tbProdutoControle ctl ON ctl.cdProdutoControle = prd.cdProdutoControle "
    "  LEFT JOIN tbEndereco ende ON ende.cdEndereco = prd.cdEndereco "
    "  LEFT JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor "
    " ORDER BY lido.ordem, lido.qtEAN, prd.cdProduto "
    " LIMIT 1");

// Each stock row counts once.
const QString TdmProduto::QryEstProd = QStringLiteral(
    "SELECT COALESCE((SELECT SUM(stk.qtLote) FROM tbEstoqueProducao stk "
    "                   JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "                  WHERE lte.cdProduto = :pCdProduto), 0) AS qtProducao, "
    "       COALESCE((SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp "
    "                   JOIN tbLote lte ON lte.cdLote = esp.cdLote "
    "                  WHERE lte.cdProduto = :pCdProduto), 0) AS qtEspera, "
    "       COALESCE((SELECT SUM(crd.qtLote) FROM tbEstoqueCrossDocking crd "
    "                   JOIN tbLote lte ON lte.cdLote = crd.cdLote "
    "                  WHERE lte.cdProduto = :pCdProduto AND crd.qtLote > 0), 0) AS qtCrossDocking");

// Name, manufacturer and barcodes come from the ERP and are never written here.
const QString TdmProduto::qrySalvar = QStringLiteral(
    "UPDATE tbProduto "
    "   SET Embalagem = :pEmbalagem, Altura = :pAltura, Largura = :pLargura, Comprimento = :pComprimento, "
    "       Volume = :pVolume, Peso = :pPeso, Liquido = :pLiquido, EstoqueMinimo = :pEstoqueMinimo, "
    "       EstoqueMaximo = :pEstoqueMaximo, ValidadeMinimaEntrada = :pValidadeMinimaEntrada, "
    "       ValidadeMinimaSaida = :pValidadeMinimaSaida, cdEndereco = :pCdEndereco, "
    "       cdProdutoControle = :pCdProdutoControle "
    " WHERE cdProduto = :pCdProduto");

const QString TdmProduto::qryTravarEndereco =
    QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE cdEndereco = :pCdEndereco");

const QString TdmProduto::qryProdutoNoEndereco = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto "
    "  FROM tbProduto prd "
    "  JOIN tbEndereco ende ON ende.cdEndereco = prd.cdEndereco "
    " WHERE ende.nmEndereco = :pNmEndereco AND prd.cdProduto <> :pCdProduto "
    " ORDER BY prd.cdProduto");

// The typed code finds the product of that number, the product whose main
// barcode matches it and the product carrying it as another barcode.
const QString TdmProduto::qryPesquisar = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, "
    "       prd.Volume, prd.Peso, prd.Liquido, prd.EstoqueMinimo, prd.EstoqueMaximo, "
    "       prd.ValidadeMinimaEntrada, prd.cdFabricante, prd.nmFabricante, prd.cdProdutoControle, "
    "       prd.nmProdutoControle, prd.cdEndereco, prd.nmEndereco, COALESCE(ean.qtEAN, 1) AS qtEAN "
    "  FROM vwProduto prd "
    "  LEFT JOIN tbProdutoEAN ean ON ean.cdProduto = prd.cdProduto AND ean.Principal = 0 "
    "                            AND ean.nmEAN = :pNmEAN "
    " WHERE (prd.cdProduto = :pCdProduto OR prd.nmEAN LIKE :pNmEAN ESCAPE '\\' OR ean.nmEAN LIKE :pNmEAN ESCAPE '\\') "
    "   AND UPPER(prd.nmProduto) LIKE UPPER(:pNmProduto) ESCAPE '\\' "
    "   AND prd.nmEndereco LIKE :pNmEndereco ESCAPE '\\' "
    " ORDER BY prd.cdProduto");

// ---- Listings ------------------------------------------------------------------

const QString TdmProduto::qryListarLotes = QStringLiteral(
    "SELECT x.cdProduto, x.cdLote, x.nmLote, x.dtFabricacao, x.dtVencimento, x.qtEspera, x.qtEstoque, "
    "       x.qtSegregada, x.qtCrossDocking, "
    "       x.qtEspera + x.qtEstoque + x.qtSegregada + x.qtCrossDocking AS qtTotal "
    "  FROM (SELECT lte.cdProduto, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "               COALESCE((SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp "
    "                          WHERE esp.cdLote = lte.cdLote), 0) AS qtEspera, "
    "               COALESCE((SELECT SUM(stk.qtLote) FROM tbEstoqueProducao stk "
    "                          WHERE stk.cdLote = lte.cdLote), 0) AS qtEstoque, "
    "               COALESCE((SELECT SUM(seg.qtLote) FROM tbEstoqueSegregado seg "
    "                          WHERE seg.cdLote = lte.cdLote), 0) AS qtSegregada, "
    "               COALESCE((SELECT SUM(crd.qtLote) FROM tbEstoqueCrossDocking crd "
    "                          WHERE crd.cdLote = lte.cdLote), 0) AS qtCrossDocking "
    "          FROM tbLote lte "
    "         WHERE lte.cdProduto = :pCodigo) x");

const QString TdmProduto::qryListarLotesEstoque = QStringLiteral(
    "SELECT x.CdProduto, x.CdLote, x.NmLote, x.dtFabricacao, x.DtVencimento, "
    "       x.qtEspera + x.qtEstoque + x.qtSegregada + x.qtCrossDocking AS QtLote, "
    "       CASE WHEN x.qtEspera > 0 THEN 1 WHEN x.qtEstoque > 0 THEN 2 "
    "            WHEN x.qtSegregada > 0 THEN 3 ELSE 4 END AS Ordem "
    "  FROM (SELECT lte.cdProduto AS CdProduto, lte.cdLote AS CdLote, lte.nmLote AS NmLote, "
    "               lte.dtFabricacao, lte.dtVencimento AS DtVencimento, "
    "               COALESCE((SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp "
    "                          WHERE esp.cdLote = lte.cdLote), 0) AS qtEspera, "
    "               COALESCE((SELECT SUM(stk.qtLote) FROM tbEstoqueProducao stk "
    "                          WHERE stk.cdLote = lte.cdLote), 0) AS qtEstoque, "
    "               COALESCE((SELECT SUM(seg.qtLote) FROM tbEstoqueSegregado seg "
    "                          WHERE seg.cdLote = lte.cdLote), 0) AS qtSegregada, "
    "               COALESCE((SELECT SUM(crd.qtLote) FROM tbEstoqueCrossDocking crd "
    "                          WHERE crd.cdLote = lte.cdLote), 0) AS qtCrossDocking "
    "          FROM tbLote lte "
    "         WHERE lte.cdProduto = :pCodigo) x "
    " WHERE x.qtEspera + x.qtEstoque + x.qtSegregada + x.qtCrossDocking > 0 "
    " ORDER BY Ordem, x.CdLote");

// Address stock, reservations of address stock (a reservation without
// address shown at the waiting area) and waiting-area stock, by address name;
// names without an address row drop out.
const QString TdmProduto::QryListarEnderecos = QStringLiteral(
    "SELECT prd.cdProduto AS CdProduto, lte.nmLote AS Lote, u.Localizacao, tpo.NmEnderecoTipo AS Tipo, "
    "       SUM(u.Quantidade) AS Quantidade, SUM(u.QtReservada) AS QtReservada, "
    "       SUM(u.Quantidade) - SUM(u.QtReservada) AS Saldo, lte.dtFabricacao AS DtFabricacao, "
    "       lte.dtVencimento AS DtVencimento, MAX(u.Entrada) AS Entrada "
    "  FROM (SELECT ende.nmEndereco AS Localizacao, stk.cdLote, SUM(stk.qtLote) AS Quantidade, "
    "               0 AS QtReservada, stk.dtEntrada AS Entrada "
    "          FROM tbEstoqueProducao stk "
    "          JOIN tbLote l ON l.cdLote = stk.cdLote "
    "          JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "         WHERE l.cdProduto = :pCod_Prod "
    "         GROUP BY ende.nmEndereco, stk.cdLote, stk.dtEntrada "
    "        UNION "
    "        SELECT COALESCE(ende.nmEndereco, '99999999'), res.cdLote, 0, SUM(res.qtReservada), NULL "
    "          FROM tbEstoqueReserva res "
    "          JOIN tbLote l ON l.cdLote = res.cdLote "
    "          LEFT JOIN tbEndereco ende ON ende.cdEndereco = res.cdEndereco "
    "         WHERE l.cdProduto = :pCod_Prod AND res.cdEstoqueTipo = 4 "
    "         GROUP BY COALESCE(ende.nmEndereco, '99999999'), res.cdLote "
    "        UNION "
    "        SELECT '99999999', esp.cdLote, SUM(esp.qtLote), 0, esp.dtEntrada "
    "          FROM tbEstoqueEspera esp "
    "          JOIN tbLote l ON l.cdLote = esp.cdLote "
    "         WHERE l.cdProduto = :pCod_Prod "
    "         GROUP BY esp.cdLote, esp.dtEntrada) u "
    "  JOIN tbEndereco ende ON ende.nmEndereco = u.Localizacao "
    "  JOIN tbEnderecoTipo tpo ON tpo.CdEnderecoTipo = ende.cdEnderecoTipo "
    "  JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor "
    "  JOIN tbLote lte ON lte.cdLote = u.cdLote "
    "  JOIN vwProduto prd ON prd.cdProduto = lte.cdProduto "
    " GROUP BY prd.cdProduto, lte.nmLote, u.Localizacao, tpo.NmEnderecoTipo, lte.dtFabricacao, "
    "          lte.dtVencimento "
    " ORDER BY prd.cdProduto, lte.dtVencimento, CASE WHEN MAX(u.Entrada) IS NULL THEN 1 ELSE 0 END, "
    "          MAX(u.Entrada) DESC");

// Every filter applies, so a product with null in a filtered column is left out.
const QString TdmProduto::qryPesquisarCadastro = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, prd.nmEAN, prd.nmFabricante, prd.nmProdutoControle, "
    "       prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, prd.Volume, prd.Peso, "
    "       CASE WHEN prd.Liquido = 1 THEN 'SIM' ELSE 'NÃO' END AS Liquido, prd.EstoqueMinimo, "
    "       prd.EstoqueMaximo, prd.ValidadeMinimaEntrada, prd.ValidadeMinimaSaida, prd.nmEndereco, "
    "       prd.nmEnderecoSetor "
    "  FROM vwProduto prd "
    " WHERE CAST(prd.cdProduto AS VARCHAR(20)) LIKE :pCdProduto ESCAPE '\\' "
    "   AND UPPER(prd.nmProduto) LIKE UPPER(:pNmProduto) ESCAPE '\\' "
    "   AND CAST(prd.cdFabricante AS VARCHAR(20)) LIKE :pCdFabricante ESCAPE '\\' "
    "   AND CAST(prd.cdProdutoControle AS VARCHAR(20)) LIKE :pCdProdutoControle ESCAPE '\\' "
    "   AND CAST(prd.Liquido AS VARCHAR(20)) LIKE :pLiquido ESCAPE '\\' "
    "   AND CAST(prd.cdEnderecoSetor AS VARCHAR(20)) LIKE :pCdEnderecoSetor ESCAPE '\\' "
    "   AND prd.nmEndereco BETWEEN :pNmEnderecoDe AND :pNmEnderecoAte "
    "   AND prd.Embalagem BETWEEN CAST(:pEmbalagemDe AS BIGINT) AND CAST(:pEmbalagemAte AS BIGINT) "
    "   AND prd.Altura BETWEEN CAST(:pAlturaDe AS BIGINT) AND CAST(:pAlturaAte AS BIGINT) "
    "   AND prd.Largura BETWEEN CAST(:pLarguraDe AS BIGINT) AND CAST(:pLarguraAte AS BIGINT) "
    "   AND prd.Comprimento BETWEEN CAST(:pComprimentoDe AS BIGINT) AND CAST(:pComprimentoAte AS BIGINT) "
    "   AND prd.Volume BETWEEN CAST(:pVolumeDe AS BIGINT) AND CAST(:pVolumeAte AS BIGINT) "
    "   AND prd.Peso BETWEEN CAST(:pPesoDe AS BIGINT) AND CAST(:pPesoAte AS BIGINT) "
    "   AND prd.EstoqueMinimo BETWEEN CAST(:pEstoqueMinimoDe AS BIGINT) AND CAST(:pEstoqueMinimoAte AS BIGINT) "
    "   AND prd.EstoqueMaximo BETWEEN CAST(:pEstoqueMaximoDe AS BIGINT) AND CAST(:pEstoqueMaximoAte AS BIGINT) "
    "   AND prd.ValidadeMinimaEntrada BETWEEN CAST(:pValidadeMinimaEntradaDe AS BIGINT) "
    "                                     AND CAST(:pValidadeMinimaEntradaAte AS BIGINT) "
    "   AND prd.ValidadeMinimaSaida BETWEEN CAST(:pValidadeMinimaSaidaDe AS BIGINT) "
    "                                   AND CAST(:pValidadeMinimaSaidaAte AS BIGINT) "
    " ORDER BY prd.cdProduto");

// The long form; the data module's caller turns it into one row per product.
// {SETORES} becomes a condition on the sector codes with one marker each.
const QString TdmProduto::QryListaEan = QStringLiteral(
    "SELECT prd.cdProduto AS CdProduto, prd.nmProduto AS NmProduto, prd.Embalagem, prd.Altura, prd.Largura, "
    "       prd.Comprimento, prd.Volume, prd.Peso, prd.nmFabricante AS NmFabricante, "
    "       prd.nmEnderecoSetor AS NmEnderecoSetor, prd.nmProdutoControle AS NmProdutoControle, "
    "       ean.cdEAN AS CdEan, ean.nmEAN AS NmEan "
    "  FROM vwProduto prd "
    "  JOIN tbProdutoEAN ean ON ean.cdProduto = prd.cdProduto "
    " WHERE (CAST(:pCdProduto AS BIGINT) = 0 OR prd.cdProduto = :pCdProduto) "
    "   AND (CAST(:pCdProdutoControle AS INTEGER) = 0 OR prd.cdProdutoControle = :pCdProdutoControle) "
    "   {SETORES} "
    " ORDER BY {ORDEM}, ean.cdEAN DESC");

// Cross-docking volumes (exit type 2, volume status 1 to 3) of the clients the
// station serves.
const QString TdmProduto::qryListarSaidas = QStringLiteral(
    "SELECT cli.cdCliente, cli.nmCliente, etc.Cor, sai.cdSaida, vol.cdVolume, vpr.qtSolicitada, "
    "       COALESCE((SELECT SUM(cnf.qtConferida) FROM tbSaidaVolumeConferencia cnf "
    "                   JOIN tbLote lte ON lte.cdLote = cnf.cdLote "
    "                  WHERE cnf.cdVolume = vol.cdVolume AND lte.cdProduto = vpr.cdProduto), 0) AS qtAtendida, "
    "       vpr.qtEmbalagem "
    "  FROM tbSaidaVolumeProduto vpr "
    "  JOIN tbSaidaVolume vol ON vol.cdVolume = vpr.cdVolume "
    "  JOIN tbSaida sai ON sai.cdSaida = vol.cdSaida "
    "  JOIN tbEstacaoCliente etc ON etc.cdCliente = sai.cdCliente AND etc.cdEstacao = :pCodigoEstacao "
    "  JOIN tbCliente cli ON cli.cdCliente = sai.cdCliente "
    " WHERE vpr.cdProduto = :pCdProduto AND sai.cdSaidaTipo = 2 AND vol.cdVolumeStatus IN (1, 2, 3) "
    " ORDER BY cli.cdCliente, sai.cdSaida, vol.cdVolume");

// {DE} and {ATE} are the typed date markers of the engine.
const QString TdmProduto::qryListarVincendos = QStringLiteral(
    "SELECT 1 AS cdEstoqueTipo, tpe.nmEstoqueTipo AS nmEndereco, prd.cdProduto, prd.nmProduto, lte.nmLote, "
    "       lte.dtVencimento, esp.qtLote "
    "  FROM tbEstoqueEspera esp "
    "  JOIN tbLote lte ON lte.cdLote = esp.cdLote "
    "  JOIN vwProduto prd ON prd.cdProduto = lte.cdProduto "
    "  JOIN tbEstoqueTipo tpe ON tpe.cdEstoqueTipo = 1 "
    " WHERE CAST(prd.cdEnderecoSetor AS VARCHAR(20)) LIKE :pSetor ESCAPE '\\' "
    "   AND lte.dtVencimento BETWEEN {DE} AND {ATE} "
    "UNION ALL "
    "SELECT 4, ende.nmEndereco, prd.cdProduto, prd.nmProduto, lte.nmLote, lte.dtVencimento, stk.qtLote "
    "  FROM tbEstoqueProducao stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "  JOIN vwProduto prd ON prd.cdProduto = lte.cdProduto "
    " WHERE CAST(prd.cdEnderecoSetor AS VARCHAR(20)) LIKE :pSetor ESCAPE '\\' "
    "   AND lte.dtVencimento BETWEEN {DE} AND {ATE}");

// Received or shipped in the period: from the first day's start up to (not
// including) the day after the last.
const QString TdmProduto::QryListarProdutoSemMovimentacao = QStringLiteral(
    "SELECT DISTINCT prd.cdProduto AS CdProduto, prd.nmProduto AS NmProduto, prd.nmFabricante AS NmFabricante, "
    "       est.LOCALIZACAO AS NmEndereco, prd.nmEnderecoSetor AS NmEnderecoSetor, tpo.CdEnderecoTipo, "
    "       tpo.NmEnderecoTipo, est.QUANTIDADE AS Quantidade, est.DTVENCTO AS DtVencto "
    "  FROM Estoque est "
    "  JOIN vwProduto prd ON prd.cdProduto = est.COD_PROD "
    "  JOIN tbEndereco ende ON ende.nmEndereco = est.LOCALIZACAO "
    "  JOIN tbEnderecoTipo tpo ON tpo.CdEnderecoTipo = ende.cdEnderecoTipo "
    " WHERE CAST(prd.cdEnderecoSetor AS VARCHAR(20)) LIKE :pSetor ESCAPE '\\' "
    "   AND NOT EXISTS (SELECT 1 FROM tbEntradaProduto enp "
    "                     JOIN tbEntrada ent ON ent.cdEntrada = enp.cdEntrada "
    "                    WHERE enp.cdProduto = prd.cdProduto "
    "                      AND ent.dtEntrada >= {DE} AND ent.dtEntrada < {ATE}) "
    "   AND NOT EXISTS (SELECT 1 FROM tbSaidaProduto sap "
    "                     JOIN tbSaida sai ON sai.cdSaida = sap.cdSaida "
    "                    WHERE sap.cdProduto = prd.cdProduto "
    "                      AND sai.dtSaida >= {DE} AND sai.dtSaida < {ATE}) "
    " ORDER BY prd.cdProduto, est.LOCALIZACAO");

const QString TdmProduto::qryRelatorioEstoqueGeral = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, prd.nmEndereco, "
    "       COALESCE((SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp JOIN tbLote lte ON lte.cdLote = esp.cdLote "
    "                  WHERE lte.cdProduto = prd.cdProduto), 0) AS qtEspera, "
    "       COALESCE((SELECT SUM(crd.qtLote) FROM tbEstoqueCrossDocking crd JOIN tbLote lte ON lte.cdLote = crd.cdLote "
    "                  WHERE lte.cdProduto = prd.cdProduto), 0) AS qtCrossDocking, "
    "       COALESCE((SELECT SUM(stk.qtLote) FROM tbEstoqueProducao stk JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "                  WHERE lte.cdProduto = prd.cdProduto), 0) AS qtProducao, "
    "       COALESCE((SELECT SUM(exp.qtLote) FROM tbEstoqueExpedicao exp JOIN tbLote lte ON lte.cdLote = exp.cdLote "
    "                  WHERE lte.cdProduto = prd.cdProduto), 0) AS qtExpedicao, "
    "       COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                   JOIN tbLote lte ON lte.cdLote = res.cdLote "
    "                  WHERE lte.cdProduto = prd.cdProduto AND res.cdEstoqueTipo = 4), 0) AS qtReservada "
    "  FROM vwProduto prd "
    " WHERE CAST(prd.cdProduto AS VARCHAR(20)) LIKE :pCodigo ESCAPE '\\' "
    "   AND EXISTS (SELECT 1 FROM tbLote lte "
    "                WHERE lte.cdProduto = prd.cdProduto "
    "                  AND (EXISTS (SELECT 1 FROM tbEstoqueEspera x WHERE x.cdLote = lte.cdLote) "
    "                    OR EXISTS (SELECT 1 FROM tbEstoqueCrossDocking x WHERE x.cdLote = lte.cdLote) "
    "                    OR EXISTS (SELECT 1 FROM tbEstoqueProducao x WHERE x.cdLote = lte.cdLote) "
    "                    OR EXISTS (SELECT 1 FROM tbEstoqueExpedicao x WHERE x.cdLote = lte.cdLote))) "
    " ORDER BY prd.cdProduto");

// The barcode exactly as typed (leading zeros count here); found by its code,
// the product stands for one unit.
const QString TdmProduto::qryPegarProdutoConferencia = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, "
    "       CASE WHEN prd.cdProduto = :pCdProduto THEN 1 ELSE COALESCE(ean.qtEAN, 1) END AS qtEAN "
    "  FROM tbProduto prd "
    "  LEFT JOIN tbProdutoEAN ean ON ean.cdProduto = prd.cdProduto "
    " WHERE prd.cdProduto = :pCdProduto OR ean.nmEAN = :pNmEAN "
    " ORDER BY CASE WHEN prd.cdProduto = :pCdProduto THEN 0 ELSE 1 END, "
    "          CASE WHEN ean.nmEAN = :pNmEAN THEN 0 ELSE 1 END, COALESCE(ean.qtEAN, 1), prd.cdProduto "
    " LIMIT 1");

const QString TdmProduto::qryProductFound = QStringLiteral(
    "SELECT prd.cdProduto "
    "  FROM ") + kLeituraDoProduto + QStringLiteral(
    "  JOIN vwProduto prd ON prd.cdProduto = lido.cdProduto "
    " ORDER BY lido.ordem, prd.cdProduto "
    " LIMIT 1");

const QString TdmProduto::qryEstoqueDisponivel = QStringLiteral(
    "SELECT COALESCE(SUM(stk.qtLote), 0) "
    "  FROM tbEstoqueProducao stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    " WHERE lte.cdProduto = :pCdProduto");

const QString TdmProduto::qryDesvincularPicking =
    QStringLiteral("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = :pCdProduto");

// The kind of a location in the older tables: 'N' pallet, anything else flowrack.
const QString TdmProduto::qryTipoLocalizacao = QStringLiteral(
    "SELECT tpo.TIPO_REP FROM Endereco ende JOIN Tipo tpo ON tpo.COD_TIPO = ende.COD_TIPO "
    " WHERE ende.LOCALIZACAO = :pLocalizacao");

// ---- Runners ---------------------------------------------------------------------

TDataPacket TdmProduto::PegarProduto(qint64 pCdProduto, const QString& pNmEANSemZeros)
{
    return Cnt().Consultar(qryPegarProduto, ParamsBusca(pCdProduto, pNmEANSemZeros), CamposProduto());
}

TDataPacket TdmProduto::PegarCadastro(qint64 pCdProduto, const QString& pNmEANSemZeros)
{
    return Cnt().Consultar(qryPegarCadastro, ParamsBusca(pCdProduto, pNmEANSemZeros), CamposProduto());
}

TDataPacket TdmProduto::EstProd(qint64 pCdProduto)
{
    return Cnt().Consultar(QryEstProd, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Grande(QStringLiteral("qtProducao")), Grande(QStringLiteral("qtEspera")),
                            Grande(QStringLiteral("qtCrossDocking"))});
}

int TdmProduto::Salvar(const TDadosProduto& d)
{
    return Cnt().Executar(
        qrySalvar, {{QStringLiteral("pCdProduto"), d.Codigo},
                    {QStringLiteral("pEmbalagem"), d.Embalagem},
                    {QStringLiteral("pAltura"), d.Altura},
                    {QStringLiteral("pLargura"), d.Largura},
                    {QStringLiteral("pComprimento"), d.Comprimento},
                    {QStringLiteral("pVolume"), d.Volume},
                    {QStringLiteral("pPeso"), d.Peso},
                    {QStringLiteral("pLiquido"), d.Liquido ? 1 : 0},
                    {QStringLiteral("pEstoqueMinimo"), d.EstoqueMinimo},
                    {QStringLiteral("pEstoqueMaximo"), d.EstoqueMaximo},
                    {QStringLiteral("pValidadeMinimaEntrada"), d.ValidadeMinimaEntrada},
                    {QStringLiteral("pValidadeMinimaSaida"), d.ValidadeMinimaSaida},
                    {QStringLiteral("pCdEndereco"), d.CodigoEndereco > 0 ? QVariant(d.CodigoEndereco) : QVariant()},
                    {QStringLiteral("pCdProdutoControle"), d.CodigoControle}});
}

bool TdmProduto::TravarEndereco(int pCdEndereco)
{
    TConexao& cnt = Cnt();
    return !cnt.Consultar(qryTravarEndereco + cnt.Dialeto().ParaAtualizacao(),
                          {{QStringLiteral("pCdEndereco"), pCdEndereco}})
                .IsEmpty();
}

TDataPacket TdmProduto::ProdutoNoEndereco(const QString& pNmEndereco, qint64 pCdProdutoExceto)
{
    return Cnt().Consultar(
        qryProdutoNoEndereco,
        {{QStringLiteral("pNmEndereco"), pNmEndereco}, {QStringLiteral("pCdProduto"), pCdProdutoExceto}},
        {Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto"))});
}

TDataPacket TdmProduto::Pesquisar(qint64 pCdProduto, const QString& pNmEAN, const QString& pNmProduto,
                                  const QString& pNmEndereco)
{
    return Cnt().Consultar(
        qryPesquisar,
        {{QStringLiteral("pCdProduto"), pCdProduto},
         {QStringLiteral("pNmEAN"), pNmEAN},
         {QStringLiteral("pNmProduto"), pNmProduto},
         {QStringLiteral("pNmEndereco"), pNmEndereco}},
        {Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto")), Inteiro(QStringLiteral("Embalagem")),
         Inteiro(QStringLiteral("Altura")), Inteiro(QStringLiteral("Largura")), Inteiro(QStringLiteral("Comprimento")),
         Inteiro(QStringLiteral("Volume")), Inteiro(QStringLiteral("Peso")), Inteiro(QStringLiteral("Liquido")),
         Inteiro(QStringLiteral("EstoqueMinimo")), Inteiro(QStringLiteral("EstoqueMaximo")),
         Inteiro(QStringLiteral("ValidadeMinimaEntrada")), Inteiro(QStringLiteral("cdFabricante")),
         Texto(QStringLiteral("nmFabricante")), Inteiro(QStringLiteral("cdProdutoControle")),
         Texto(QStringLiteral("nmProdutoControle")), Inteiro(QStringLiteral("cdEndereco")),
         Texto(QStringLiteral("nmEndereco")), Inteiro(QStringLiteral("qtEAN"))});
}

TDataPacket TdmProduto::ListarLotes(qint64 pCdProduto)
{
    return Cnt().Consultar(qryListarLotes, {{QStringLiteral("pCodigo"), pCdProduto}},
                           {Grande(QStringLiteral("cdProduto")), Inteiro(QStringLiteral("cdLote")),
                            Texto(QStringLiteral("nmLote")), Data(QStringLiteral("dtFabricacao")),
                            Data(QStringLiteral("dtVencimento")), Inteiro(QStringLiteral("qtEspera")),
                            Inteiro(QStringLiteral("qtEstoque")), Inteiro(QStringLiteral("qtSegregada")),
                            Inteiro(QStringLiteral("qtCrossDocking")), Inteiro(QStringLiteral("qtTotal"))});
}

TDataPacket TdmProduto::ListarLotesEstoque(qint64 pCdProduto)
{
    return Cnt().Consultar(
        qryListarLotesEstoque, {{QStringLiteral("pCodigo"), pCdProduto}},
        {Grande(QStringLiteral("CdProduto")), Inteiro(QStringLiteral("CdLote")), Texto(QStringLiteral("NmLote")),
         Data(QStringLiteral("dtFabricacao")), Data(QStringLiteral("DtVencimento")), Inteiro(QStringLiteral("QtLote")),
         Inteiro(QStringLiteral("Ordem"))});
}

TDataPacket TdmProduto::ListarEnderecos(qint64 pCdProduto)
{
    TDataPacket p = Cnt().Consultar(
        QryListarEnderecos, {{QStringLiteral("pCod_Prod"), pCdProduto}},
        {Grande(QStringLiteral("CdProduto")), Texto(QStringLiteral("Lote")), Texto(QStringLiteral("Localizacao")),
         Texto(QStringLiteral("Tipo")), Inteiro(QStringLiteral("Quantidade")), Inteiro(QStringLiteral("QtReservada")),
         Inteiro(QStringLiteral("Saldo")), Data(QStringLiteral("DtFabricacao")), Data(QStringLiteral("DtVencimento")),
         Campo(QStringLiteral("Entrada"), TFieldType::ftDateTime)});
    QryListarEnderecosCalcFields(p);
    return p;
}

const QStringList& TdmProduto::TFiltrosCadastro::NomesFaixas()
{
    static const QStringList nomes{
        QStringLiteral("Embalagem"),          QStringLiteral("Altura"),        QStringLiteral("Largura"),
        QStringLiteral("Comprimento"),        QStringLiteral("Volume"),        QStringLiteral("Peso"),
        QStringLiteral("EstoqueMinimo"),      QStringLiteral("EstoqueMaximo"), QStringLiteral("ValidadeMinimaEntrada"),
        QStringLiteral("ValidadeMinimaSaida")};
    return nomes;
}

TDataPacket TdmProduto::PesquisarCadastro(const TFiltrosCadastro& f)
{
    TParams params{{QStringLiteral("pCdProduto"), NaoNulo(f.CdProduto)},
                   {QStringLiteral("pNmProduto"), NaoNulo(f.NmProduto)},
                   {QStringLiteral("pCdFabricante"), NaoNulo(f.CdFabricante)},
                   {QStringLiteral("pCdProdutoControle"), NaoNulo(f.CdProdutoControle)},
                   {QStringLiteral("pLiquido"), NaoNulo(f.Liquido)},
                   {QStringLiteral("pCdEnderecoSetor"), NaoNulo(f.CdEnderecoSetor)},
                   {QStringLiteral("pNmEnderecoDe"), NaoNulo(f.NmEnderecoDe)},
                   {QStringLiteral("pNmEnderecoAte"), NaoNulo(f.NmEnderecoAte)}};
    const QStringList& nomes = TFiltrosCadastro::NomesFaixas();
    for (int i = 0; i < nomes.size(); ++i) {
        params.insert(u'p' + nomes[i] + QStringLiteral("De"), f.De.value(i));
        params.insert(u'p' + nomes[i] + QStringLiteral("Ate"), f.Ate.value(i));
    }
    return Cnt().Consultar(
        qryPesquisarCadastro, params,
        {Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto")), Texto(QStringLiteral("nmEAN")),
         Texto(QStringLiteral("nmFabricante")), Texto(QStringLiteral("nmProdutoControle")),
         Inteiro(QStringLiteral("Embalagem")), Inteiro(QStringLiteral("Altura")), Inteiro(QStringLiteral("Largura")),
         Inteiro(QStringLiteral("Comprimento")), Inteiro(QStringLiteral("Volume")), Inteiro(QStringLiteral("Peso")),
         Texto(QStringLiteral("Liquido")), Inteiro(QStringLiteral("EstoqueMinimo")),
         Inteiro(QStringLiteral("EstoqueMaximo")), Inteiro(QStringLiteral("ValidadeMinimaEntrada")),
         Inteiro(QStringLiteral("ValidadeMinimaSaida")), Texto(QStringLiteral("nmEndereco")),
         Texto(QStringLiteral("nmEnderecoSetor"))});
}

TDataPacket TdmProduto::ListaEan(qint64 pCdProduto, int pCdProdutoControle, const QList<int>& pSetores, bool pPorNome)
{
    TParams params{{QStringLiteral("pCdProduto"), pCdProduto},
                   {QStringLiteral("pCdProdutoControle"), pCdProdutoControle}};
    QString setores;
    if (!pSetores.isEmpty()) {
        QStringList marcadores;
        for (int i = 0; i < pSetores.size(); ++i) {
            const QString nome = QStringLiteral("pSetor%1").arg(i);
            marcadores << u':' + nome;
            params.insert(nome, pSetores[i]);
        }
        setores = QStringLiteral("AND prd.cdEnderecoSetor IN (") + marcadores.join(QStringLiteral(", ")) + u')';
    }
    QString sql = QryListaEan;
    sql.replace(QStringLiteral("{SETORES}"), setores);
    sql.replace(QStringLiteral("{ORDEM}"),
                pPorNome ? QStringLiteral("UPPER(prd.nmProduto), prd.cdProduto") : QStringLiteral("prd.cdProduto"));
    return Cnt().Consultar(
        sql, params,
        {Grande(QStringLiteral("CdProduto")), Texto(QStringLiteral("NmProduto")), Inteiro(QStringLiteral("Embalagem")),
         Inteiro(QStringLiteral("Altura")), Inteiro(QStringLiteral("Largura")), Inteiro(QStringLiteral("Comprimento")),
         Inteiro(QStringLiteral("Volume")), Inteiro(QStringLiteral("Peso")), Texto(QStringLiteral("NmFabricante")),
         Texto(QStringLiteral("NmEnderecoSetor")), Texto(QStringLiteral("NmProdutoControle")),
         Inteiro(QStringLiteral("CdEan")), Texto(QStringLiteral("NmEan"))});
}

TDataPacket TdmProduto::ListarSaidas(qint64 pCdProduto, int pCodigoEstacao)
{
    return Cnt().Consultar(
        qryListarSaidas,
        {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pCodigoEstacao"), pCodigoEstacao}},
        {Inteiro(QStringLiteral("cdCliente")), Texto(QStringLiteral("nmCliente")), Inteiro(QStringLiteral("Cor")),
         Grande(QStringLiteral("cdSaida")), Grande(QStringLiteral("cdVolume")), Inteiro(QStringLiteral("qtSolicitada")),
         Inteiro(QStringLiteral("qtAtendida")), Inteiro(QStringLiteral("qtEmbalagem"))});
}

TDataPacket TdmProduto::ListarVincendos(const QString& pSetor, const QDate& pDataInicial, const QDate& pDataFinal)
{
    const TSqlDialect& d = Cnt().Dialeto();
    QString sql = qryListarVincendos;
    sql.replace(QStringLiteral("{DE}"), d.ParamData(QStringLiteral(":pDataInicial")));
    sql.replace(QStringLiteral("{ATE}"), d.ParamData(QStringLiteral(":pDataFinal")));
    return Cnt().Consultar(
        sql,
        {{QStringLiteral("pSetor"), pSetor},
         {QStringLiteral("pDataInicial"), pDataInicial},
         {QStringLiteral("pDataFinal"), pDataFinal}},
        {Inteiro(QStringLiteral("cdEstoqueTipo")), Texto(QStringLiteral("nmEndereco")),
         Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto")), Texto(QStringLiteral("nmLote")),
         Data(QStringLiteral("dtVencimento")), Inteiro(QStringLiteral("qtLote"))});
}

TDataPacket TdmProduto::ListarProdutoSemMovimentacao(const QString& pSetor, const QDate& pDataInicial,
                                                     const QDate& pDataFinal)
{
    const TSqlDialect& d = Cnt().Dialeto();
    QString sql = QryListarProdutoSemMovimentacao;
    sql.replace(QStringLiteral("{DE}"), d.ParamDataHora(QStringLiteral(":pInicio")));
    sql.replace(QStringLiteral("{ATE}"), d.ParamDataHora(QStringLiteral(":pFim")));
    return Cnt().Consultar(
        sql,
        {{QStringLiteral("pSetor"), pSetor},
         {QStringLiteral("pInicio"), QDateTime(pDataInicial, QTime(0, 0))},
         {QStringLiteral("pFim"), QDateTime(pDataFinal.addDays(1), QTime(0, 0))}},
        {Grande(QStringLiteral("CdProduto")), Texto(QStringLiteral("NmProduto")), Texto(QStringLiteral("NmFabricante")),
         Texto(QStringLiteral("NmEndereco")), Texto(QStringLiteral("NmEnderecoSetor")),
         Inteiro(QStringLiteral("CdEnderecoTipo")), Texto(QStringLiteral("NmEnderecoTipo")),
         Inteiro(QStringLiteral("Quantidade")), Data(QStringLiteral("DtVencto"))});
}

TDataPacket TdmProduto::RelatorioEstoqueGeral(const QString& pCodigo)
{
    return Cnt().Consultar(qryRelatorioEstoqueGeral, {{QStringLiteral("pCodigo"), pCodigo}},
                           {Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto")),
                            Texto(QStringLiteral("nmEndereco")), Inteiro(QStringLiteral("qtEspera")),
                            Inteiro(QStringLiteral("qtCrossDocking")), Inteiro(QStringLiteral("qtProducao")),
                            Inteiro(QStringLiteral("qtExpedicao")), Inteiro(QStringLiteral("qtReservada"))});
}

TDataPacket TdmProduto::PegarProdutoConferencia(qint64 pCdProduto, const QString& pNmEAN)
{
    return Cnt().Consultar(
        qryPegarProdutoConferencia, ParamsBusca(pCdProduto, pNmEAN),
        {Grande(QStringLiteral("cdProduto")), Texto(QStringLiteral("nmProduto")), Inteiro(QStringLiteral("qtEAN"))});
}

qint64 TdmProduto::ProductFound(qint64 pCdProduto, const QString& pNmEANSemZeros)
{
    return Cnt().Escalar(qryProductFound, ParamsBusca(pCdProduto, pNmEANSemZeros), 0).toLongLong();
}

qint64 TdmProduto::EstoqueDisponivel(qint64 pCdProduto)
{
    return Cnt().Escalar(qryEstoqueDisponivel, {{QStringLiteral("pCdProduto"), pCdProduto}}, 0).toLongLong();
}

int TdmProduto::DesvincularPicking(qint64 pCdProduto)
{
    return Cnt().Executar(qryDesvincularPicking, {{QStringLiteral("pCdProduto"), pCdProduto}});
}

// ---- Address display -------------------------------------------------------------

QString TdmProduto::FormatarLocalizacao(const QString& pLocalizacao, const QString& pTipo)
{
    TFormatador f;
    return f.Formatar(pLocalizacao, pTipo);
}

void TdmProduto::QryListarEnderecosCalcFields(TDataPacket& pDados)
{
    int coluna = pDados.IndiceCampo(QStringLiteral("Endereco"));
    if (coluna < 0) {
        pDados.Campos().append(Campo(QStringLiteral("Endereco"), TFieldType::ftString, QString(), 0, true));
        for (auto& linha : pDados.Linhas())
            linha.append(QVariant());
        coluna = pDados.ColumnCount() - 1;
    }
    const int colLocalizacao = pDados.IndiceCampoObrigatorio(QStringLiteral("Localizacao"));
    const int colTipo = pDados.IndiceCampoObrigatorio(QStringLiteral("Tipo"));
    TFormatador f;
    for (auto& linha : pDados.Linhas()) {
        const QString localizacao = linha[colLocalizacao].toString();
        if (localizacao == u"Área Espera") {
            linha[coluna] = localizacao;
            continue;
        }
        const QString tipo =
            linha[colTipo].toString() == u"Picking" ? QStringLiteral("flowrack") : QStringLiteral("pallet");
        linha[coluna] = f.Formatar(localizacao, tipo);
    }
}
