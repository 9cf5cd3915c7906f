#include "core/uMarcasAlteracao.h"

#include "core/uSqlDialect.h"

namespace MarcasAlteracao {

QString SqlMaiorMarcaDaEntrada(const QString& entrada)
{
    return QStringLiteral("SELECT MAX(m.nrAlteracao) FROM tbEntradaProduto m WHERE m.cdEntrada = %1").arg(entrada);
}

QString SqlMaiorMarcaDosProdutos()
{
    return QStringLiteral("SELECT MAX(m.nrAlteracao) FROM tbProduto m");
}

namespace {
// The columns of a line and of a product that the grid shows.
const char* const kColunasDaLinha = "qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida";
const char* const kColunasDoProduto = "nmProduto, Embalagem, cdEndereco";

// SQLite: each trigger writes the mark of the rows it concerns; a write that
// set the mark itself (the tally's) fires none. The triggers' own writes
// change no column the triggers watch.
QString GatilhosSQLite()
{
    const auto d = TSqlDialect::SQLite();
    const QString linha = d->SqlMarcaNova(SqlMaiorMarcaDaEntrada(QStringLiteral("NEW.cdEntrada")));
    const QString produto = d->SqlMarcaNova(SqlMaiorMarcaDosProdutos());
    const QString estrutura =
        QStringLiteral("UPDATE tbEntrada SET nrAlteracaoProdutos = nrAlteracaoProdutos + 1 WHERE cdEntrada ");
    return QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS MarcaIncluirEntradaProduto AFTER INSERT ON tbEntradaProduto FOR EACH ROW "
               "BEGIN %1= NEW.cdEntrada; END;\n"
               "CREATE TRIGGER IF NOT EXISTS MarcaExcluirEntradaProduto AFTER DELETE ON tbEntradaProduto FOR EACH ROW "
               "BEGIN %1= OLD.cdEntrada; END;\n"
               "CREATE TRIGGER IF NOT EXISTS MarcaChaveEntradaProduto AFTER UPDATE OF cdEntrada, cdProduto "
               "ON tbEntradaProduto FOR EACH ROW WHEN NEW.cdEntrada IS NOT OLD.cdEntrada "
               "OR NEW.cdProduto IS NOT OLD.cdProduto BEGIN %1IN (OLD.cdEntrada, NEW.cdEntrada); END;\n"
               "CREATE TRIGGER IF NOT EXISTS MarcaMudarEntradaProduto AFTER UPDATE OF %2 ON tbEntradaProduto "
               "FOR EACH ROW WHEN NEW.nrAlteracao IS OLD.nrAlteracao BEGIN UPDATE tbEntradaProduto SET nrAlteracao = %3 "
               "WHERE cdEntrada = NEW.cdEntrada AND cdProduto = NEW.cdProduto; END;\n"
               "CREATE TRIGGER IF NOT EXISTS MarcaMudarProduto AFTER UPDATE OF %4 ON tbProduto FOR EACH ROW "
               "WHEN NEW.nrAlteracao IS OLD.nrAlteracao AND (NEW.nmProduto IS NOT OLD.nmProduto "
               "OR NEW.Embalagem IS NOT OLD.Embalagem OR NEW.cdEndereco IS NOT OLD.cdEndereco) "
               "BEGIN UPDATE tbProduto SET nrAlteracao = %5 WHERE cdProduto = NEW.cdProduto; END;\n"
               "CREATE TRIGGER IF NOT EXISTS MarcaRenomearEndereco AFTER UPDATE OF nmEndereco ON tbEndereco "
               "FOR EACH ROW WHEN NEW.nmEndereco IS NOT OLD.nmEndereco "
               "BEGIN UPDATE tbProduto SET nrAlteracao = %5 WHERE cdEndereco = NEW.cdEndereco; END;\n")
        .arg(estrutura, QLatin1String(kColunasDaLinha), linha, QLatin1String(kColunasDoProduto), produto);
}

// PostgreSQL: a row changed by a writer that did not mark it takes its
// transaction's mark before it is written; lines added or removed move their
// receipts once per statement.
QString GatilhosPostgreSQL()
{
    const auto d = TSqlDialect::PostgreSQL();
    const QString marca = d->SqlMarcaNova(QString());
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION MarcaLinha() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "BEGIN NEW.nrAlteracao := %1; RETURN NEW; END; $$;\n"
               "CREATE OR REPLACE FUNCTION MarcaEntradaDasLinhas() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "BEGIN UPDATE tbEntrada SET nrAlteracaoProdutos = nrAlteracaoProdutos + 1 "
               "WHERE cdEntrada IN (SELECT DISTINCT cdEntrada FROM linhas); RETURN NULL; END; $$;\n"
               "CREATE OR REPLACE FUNCTION MarcaChaveEntradaProduto() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "BEGIN UPDATE tbEntrada SET nrAlteracaoProdutos = nrAlteracaoProdutos + 1 "
               "WHERE cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada); RETURN NULL; END; $$;\n"
               "CREATE OR REPLACE FUNCTION MarcaRenomearEndereco() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "BEGIN UPDATE tbProduto SET nrAlteracao = %1 WHERE cdEndereco = NEW.cdEndereco; RETURN NULL; END; $$;\n"
               "CREATE OR REPLACE TRIGGER MarcaIncluirEntradaProduto AFTER INSERT ON tbEntradaProduto "
               "REFERENCING NEW TABLE AS linhas FOR EACH STATEMENT EXECUTE FUNCTION MarcaEntradaDasLinhas();\n"
               "CREATE OR REPLACE TRIGGER MarcaExcluirEntradaProduto AFTER DELETE ON tbEntradaProduto "
               "REFERENCING OLD TABLE AS linhas FOR EACH STATEMENT EXECUTE FUNCTION MarcaEntradaDasLinhas();\n"
               "CREATE OR REPLACE TRIGGER MarcaChaveEntradaProduto AFTER UPDATE OF cdEntrada, cdProduto "
               "ON tbEntradaProduto FOR EACH ROW WHEN (NEW.cdEntrada IS DISTINCT FROM OLD.cdEntrada "
               "OR NEW.cdProduto IS DISTINCT FROM OLD.cdProduto) EXECUTE FUNCTION MarcaChaveEntradaProduto();\n"
               "CREATE OR REPLACE TRIGGER MarcaMudarEntradaProduto BEFORE UPDATE OF %2 ON tbEntradaProduto "
               "FOR EACH ROW WHEN (NEW.nrAlteracao = OLD.nrAlteracao) EXECUTE FUNCTION MarcaLinha();\n"
               "CREATE OR REPLACE TRIGGER MarcaMudarProduto BEFORE UPDATE OF %3 ON tbProduto FOR EACH ROW "
               "WHEN (NEW.nrAlteracao = OLD.nrAlteracao AND (NEW.nmProduto IS DISTINCT FROM OLD.nmProduto "
               "OR NEW.Embalagem IS DISTINCT FROM OLD.Embalagem OR NEW.cdEndereco IS DISTINCT FROM OLD.cdEndereco)) "
               "EXECUTE FUNCTION MarcaLinha();\n"
               "CREATE OR REPLACE TRIGGER MarcaRenomearEndereco AFTER UPDATE OF nmEndereco ON tbEndereco "
               "FOR EACH ROW WHEN (NEW.nmEndereco IS DISTINCT FROM OLD.nmEndereco) "
               "EXECUTE FUNCTION MarcaRenomearEndereco();\n")
        .arg(marca, QLatin1String(kColunasDaLinha), QLatin1String(kColunasDoProduto));
}
}  // namespace

QString SqlGatilhos()
{
    return QStringLiteral("{{SQLITE}}") + GatilhosSQLite() + QStringLiteral("{{/SQLITE}}{{POSTGRESQL}}") +
           GatilhosPostgreSQL() + QStringLiteral("{{/POSTGRESQL}}");
}

}  // namespace MarcasAlteracao
