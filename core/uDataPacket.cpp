#include "core/uDataPacket.h"

#include "core/uErro.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

int TDataPacket::IndiceCampo(const QString& nome) const
{
    for (int i = 0; i < FCampos.size(); ++i)
        if (FCampos[i].Name.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDataPacket::IndiceCampoObrigatorio(const QString& nome) const
{
    const int i = IndiceCampo(nome);
    if (i < 0)
        throw EErro(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
    return i;
}

QVariant TDataPacket::Valor(int linha, const QString& campo) const
{
    return FLinhas[linha][IndiceCampoObrigatorio(campo)];
}

void TDataPacket::AdicionarLinha(QVector<QVariant> valores)
{
    valores.resize(FCampos.size());
    FLinhas.append(std::move(valores));
}

namespace {
// Digits of s from i, n of them; -1 when one is not a digit.
int Digitos(const QString& s, int i, int n)
{
    int v = 0;
    for (int k = i; k < i + n; ++k) {
        const char16_t c = s[k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The time text the database hands back, "HH:mm:ss" or "HH:mm:ss.zzz" from
// position i; invalid for any other shape.
QTime HoraCanonica(const QString& s, int i)
{
    const int n = int(s.size()) - i;
    if ((n != 8 && n != 12) || s[i + 2] != u':' || s[i + 5] != u':' || (n == 12 && s[i + 8] != u'.'))
        return QTime();
    const int h = Digitos(s, i, 2), m = Digitos(s, i + 3, 2), seg = Digitos(s, i + 6, 2);
    const int ms = n == 12 ? Digitos(s, i + 9, 3) : 0;
    if (h < 0 || m < 0 || seg < 0 || ms < 0)
        return QTime();
    return QTime(h, m, seg, ms);
}

// The date texts the database hands back ("yyyy-MM-dd", optionally followed by
// " HH:mm:ss" or " HH:mm:ss.zzz"), read directly: a report reads thousands of
// them. Invalid for any other shape, which the format parsing then handles.
QDateTime DataHoraCanonica(const QString& s)
{
    const qsizetype n = s.size();
    if ((n != 10 && n != 19 && n != 23) || s[4] != u'-' || s[7] != u'-')
        return QDateTime();
    const int a = Digitos(s, 0, 4), m = Digitos(s, 5, 2), d = Digitos(s, 8, 2);
    if (a < 0 || m < 0 || d < 0)
        return QDateTime();
    const QDate dia(a, m, d);
    if (!dia.isValid())
        return QDateTime();
    if (n == 10)
        return QDateTime(dia, QTime(0, 0));
    if (s[10] != u' ' && s[10] != u'T')
        return QDateTime();
    const QTime hora = HoraCanonica(s, 11);
    return hora.isValid() ? QDateTime(dia, hora) : QDateTime();
}

QDateTime TextoParaDataHora(const QString& s)
{
    const QDateTime direta = DataHoraCanonica(s);
    if (direta.isValid())
        return direta;
    QString t = s.trimmed();
    t.replace(u'T', u' ');
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // More than three decimals of seconds.
    if (t.size() > 23) {
        const QDateTime d = QDateTime::fromString(t.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

QTime TextoParaHora(const QString& s)
{
    const QTime direta = HoraCanonica(s, 0);
    if (direta.isValid())
        return direta;
    QString t = s.trimmed();
    if (t.size() > 10 && t[4] == u'-')  // a full date and time
        return TextoParaDataHora(t).time();
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime h = QTime::fromString(t.left(12), QLatin1String(f));
        if (h.isValid())
            return h;
    }
    return QTime();
}
}  // namespace

QVariant ConverterValor(const QVariant& bruto, TFieldType tipo)
{
    if (bruto.isNull() || !bruto.isValid())
        return QVariant();
    const int id = bruto.metaType().id();
    switch (tipo) {
    case TFieldType::ftDate:
        if (id == QMetaType::QDate)
            return bruto;
        if (id == QMetaType::QDateTime)
            return bruto.toDateTime().date();
        return TextoParaDataHora(bruto.toString()).date();
    case TFieldType::ftDateTime:
        if (id == QMetaType::QDateTime)
            return bruto;
        if (id == QMetaType::QDate)
            return QDateTime(bruto.toDate(), QTime(0, 0));
        return TextoParaDataHora(bruto.toString());
    case TFieldType::ftTime:
        if (id == QMetaType::QTime)
            return bruto;
        if (id == QMetaType::QDateTime)
            return bruto.toDateTime().time();
        return TextoParaHora(bruto.toString());
    case TFieldType::ftInteger:
        return bruto.toInt();
    case TFieldType::ftLargeint:
        return bruto.toLongLong();
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return bruto.toDouble();
    case TFieldType::ftBoolean:
        if (id == QMetaType::QString) {
            const QString s = bruto.toString().trimmed().toLower();
            return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
        }
        return bruto.toLongLong() != 0;
    case TFieldType::ftBlob:
        return bruto.toByteArray();
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        if (id == QMetaType::QDate)
            return bruto.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return bruto.toString();
    case TFieldType::ftUnknown:
        return bruto;
    }
    return bruto;
}

TFieldType TipoDoValor(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldType::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return TFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::ftFloat;
    case QMetaType::Bool:
        return TFieldType::ftBoolean;
    case QMetaType::QDate:
        return TFieldType::ftDate;
    case QMetaType::QTime:
        return TFieldType::ftTime;
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    case QMetaType::QString:
        return TFieldType::ftString;
    default:
        return TFieldType::ftUnknown;
    }
}
