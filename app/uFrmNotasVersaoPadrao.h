#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// A release-notes window: a list of versions, each with its release date and
// its note. Descendants fill the three parallel lists (entry i of each belongs
// together) and hand the versions to the list; nothing is chosen at first.
// A version may stand more than once, so entries are told apart by position.
class TFrmNotasVersaoPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNotasVersaoPadrao(QWidget* parent = nullptr);
    ~TFrmNotasVersaoPadrao() override;

    // Shows entry i: its release date and its note. An invalid index changes nothing.
    void SelecionarVersao(int i);

protected:
    void AdicionarNota(const QString& pVersao, const QString& pDtLiberacao, const QString& pNota);
    // Hands the version list to the drop-down, with nothing chosen.
    void CarregarVersoes();

    QStringList Versao;
    QStringList DtLiberacao;
    QStringList Notas;

    QComboBox* CbVersao;
    QLineEdit* EdtDtLiberacao;
    QPlainTextEdit* MmNotas;
};
