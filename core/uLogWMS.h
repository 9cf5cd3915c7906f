#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The database log of the receipt processing (start, steps, end and failure
// of a receipt's save). Writing it never raises: a record that cannot be
// written is lost silently. Inside an open transaction of the main connection
// the record belongs to that transaction, and a failing record leaves the
// transaction usable.
class TLogWMS {
public:
    static void RegistrarLog(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID);
    static void RegistrarLogInicioMetodo(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID);
    static void RegistrarLogFimMetodo(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID);
    static void RegistrarLogExcecao(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID);
    // Removes the records older than two months; errors are ignored.
    static void RemoverLogsComMaisDe2Meses();

    // While one lives, the records are kept and then written together in one
    // statement when it ends (also by an exception), each with the moment it
    // was made: the steps of one operation cost one write, not one each. A
    // second one inside the first adds nothing.
    // Records made but not written yet, each with its moment.
    using TRegistros = QList<QList<QVariant>>;
    class TAgrupar {
    public:
        TAgrupar();
        ~TAgrupar();
        TAgrupar(const TAgrupar&) = delete;
        TAgrupar& operator=(const TAgrupar&) = delete;
        // Takes the records kept so far, to be written later by Gravar (they
        // are then not written when this ends).
        TRegistros Levar();

    private:
        bool FPrimeiro = false;
    };
    // Writes records taken from a TAgrupar, in one statement.
    static void Gravar(const TRegistros& pRegistros);
};
