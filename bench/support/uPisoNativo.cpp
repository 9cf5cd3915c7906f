#include "bench/support/uPisoNativo.h"

#include "core/uErro.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <cmath>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

TPisoNativo::TPisoNativo(TConexao& cnt)
{
    const QVariant h = cnt.Banco().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") == 0)
        FLite = *static_cast<sqlite3* const*>(h.data());
    else if (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0)
        FPg = *static_cast<PGconn* const*>(h.data());
    if (!FLite && !FPg)
        throw EErro(QStringLiteral("conexão sem acesso ao driver nativo (%1)").arg(QLatin1String(h.typeName())));
}

TPisoNativo::~TPisoNativo()
{
    for (const TComando& c : std::as_const(FComandos)) {
        if (c.Lite)
            sqlite3_finalize(c.Lite);
        else if (FPg && !c.Nome.isEmpty())
            PQclear(PQexec(FPg, ("DEALLOCATE " + c.Nome).constData()));
    }
}

TPisoNativo::TComando& TPisoNativo::Preparar(const QString& sql)
{
    auto it = FComandos.find(sql);
    if (it != FComandos.end())
        return *it;
    TComando c;
    QString posicional;
    const QStringList ocorrencias = NomesDosMarcadores(sql, &posicional);
    for (const QString& n : ocorrencias)
        if (!c.Nomes.contains(n, Qt::CaseInsensitive))
            c.Nomes << n;
    // Each "?" becomes the number of its name: ?N on SQLite, $N on the server.
    QString texto;
    int k = 0;
    QChar aspa;
    for (const QChar ch : posicional) {
        if (!aspa.isNull()) {
            texto += ch;
            if (ch == aspa)
                aspa = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            aspa = ch;
            texto += ch;
        } else if (ch == u'?') {
            int n = 0;
            while (c.Nomes[n].compare(ocorrencias[k], Qt::CaseInsensitive) != 0)
                ++n;
            ++k;
            texto += (FLite ? QStringLiteral("?%1") : QStringLiteral("$%1")).arg(n + 1);
        } else {
            texto += ch;
        }
    }
    const QByteArray utf8 = texto.toUtf8();
    if (FLite) {
        if (sqlite3_prepare_v3(FLite, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &c.Lite, nullptr) !=
            SQLITE_OK)
            throw EErro(QStringLiteral("piso: %1 em %2").arg(QString::fromUtf8(sqlite3_errmsg(FLite)), texto));
    } else {
        c.Nome = "piso_" + QByteArray::number(FComandos.size() + 1);
        PGresult* r = PQprepare(FPg, c.Nome.constData(), utf8.constData(), int(c.Nomes.size()), nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw EErro(QStringLiteral("piso: %1 em %2").arg(erro, texto));
    }
    return *FComandos.insert(sql, c);
}

namespace {
QByteArray Texto(const QVariant& v)
{
    const QVariant b = TConexao::ValorParaBanco(v);
    return b.toString().toUtf8();
}
}  // namespace

int TPisoNativo::Executar(const QString& sql, const QVariantList& valores, TLinhas* linhas)
{
    TComando& c = Preparar(sql);
    if (valores.size() != c.Nomes.size())
        throw EErro(QStringLiteral("piso: %1 valores para %2 marcadores em %3").arg(valores.size()).arg(c.Nomes.size()).arg(sql));
    if (linhas)
        linhas->clear();
    if (FLite) {
        sqlite3_stmt* st = c.Lite;
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant v = TConexao::ValorParaBanco(valores[i]);
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        int lidas = 0, rc;
        const int colunas = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++lidas;
            if (linhas) {
                QStringList l;
                for (int i = 0; i < colunas; ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    l << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>"));
                }
                linhas->append(l);
            } else {
                for (int i = 0; i < colunas; ++i)
                    (void)sqlite3_column_text(st, i);
            }
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE)
            throw EErro(QStringLiteral("piso: %1 em %2").arg(QString::fromUtf8(sqlite3_errmsg(FLite)), sql));
        return colunas ? lidas : sqlite3_changes(FLite);
    }
    std::vector<QByteArray> textos;
    std::vector<const char*> ponteiros;
    textos.reserve(size_t(valores.size()));
    for (const QVariant& v : valores) {
        const bool nulo = !v.isValid() || v.isNull();
        textos.push_back(nulo ? QByteArray() : Texto(v));
        ponteiros.push_back(nulo ? nullptr : textos.back().constData());
    }
    PGresult* r = PQexecPrepared(FPg, c.Nome.constData(), int(ponteiros.size()), ponteiros.data(), nullptr, nullptr, 0);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        throw EErro(QStringLiteral("piso: %1 em %2").arg(erro, sql));
    }
    int n;
    if (s == PGRES_TUPLES_OK) {
        n = PQntuples(r);
        const int colunas = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            QStringList l;
            for (int j = 0; j < colunas; ++j) {
                const char* t = PQgetvalue(r, i, j);
                if (linhas)
                    l << (PQgetisnull(r, i, j) ? QStringLiteral("<null>") : QString::fromUtf8(t));
            }
            if (linhas)
                linhas->append(l);
        }
    } else {
        n = QByteArray(PQcmdTuples(r)).toInt();
    }
    PQclear(r);
    return n;
}

int TPisoNativo::Executar(const QString& sql, const TParams& params, TLinhas* linhas)
{
    const TComando& c = Preparar(sql);
    QVariantList valores;
    for (const QString& nome : c.Nomes) {
        QVariant v;
        bool achou = false;
        for (auto it = params.cbegin(); it != params.cend() && !achou; ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
                v = it.value();
                achou = true;
            }
        if (!achou)
            throw EErro(QStringLiteral("piso: sem valor para :%1").arg(nome));
        valores << v;
    }
    return Executar(sql, valores, linhas);
}

void TPisoNativo::Direto(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (FLite) {
        char* erro = nullptr;
        if (sqlite3_exec(FLite, utf8.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(erro ? erro : "?");
            sqlite3_free(erro);
            throw EErro(QStringLiteral("piso: %1 em %2").arg(msg, sql));
        }
        return;
    }
    PGresult* r = PQexec(FPg, utf8.constData());
    const ExecStatusType s = PQresultStatus(r);
    const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw EErro(QStringLiteral("piso: %1 em %2").arg(erro, sql));
}

QString TPisoNativo::Normalizar(const QString& texto)
{
    static const QRegularExpression momento(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d+))?$"));
    static const QRegularExpression hora(QStringLiteral("^(\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d+))?$"));
    QRegularExpressionMatch m = momento.match(texto);
    if (m.hasMatch()) {
        const QString frac = m.captured(3);
        QString r = m.captured(1) + u' ' + m.captured(2);
        if (!frac.isEmpty() && frac.toInt() != 0)
            r += u'.' + frac;
        return r;
    }
    m = hora.match(texto);
    if (m.hasMatch())
        return m.captured(2).isEmpty() || m.captured(2).toInt() == 0 ? m.captured(1) : texto;
    bool ok = false;
    const double d = texto.toDouble(&ok);
    if (ok && !texto.isEmpty() && (texto[0].isDigit() || texto[0] == u'-'))
        return d == qint64(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 12);
    return texto;
}

QString TPisoNativo::Normalizar(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QStringLiteral("<null>");
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return Normalizar(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return Normalizar(valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return Normalizar(valor.toString());
    }
}
