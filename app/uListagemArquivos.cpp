#include "app/uListagemArquivos.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QChildEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace {
// Icons and type names of listed files, taken from their names alone. Qt's
// own providers read a file's first bytes to guess its type.
class TIconesPeloNome final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType tipo) const override { return QAbstractFileIconProvider::icon(tipo); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QMimeType tipo = FTipos.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return tipo.isDefault() ? QStringLiteral("Arquivo") : tipo.comment();
    }

private:
    QMimeDatabase FTipos;
};

// Every file dialog, Qt's included, lists through a file-system model; the
// model asks its provider about each file as the listing reaches it, on the
// program's own thread, in an event the model receives. The provider is
// swapped before the first such event: a dialog gets it while it is still
// being built (its next child), any other model with its first event.
class TGuardaListagens final : public QObject {
public:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        Guardar(alvo);
        if (evento->type() == QEvent::ChildAdded)
            for (QObject* filho : alvo->children())
                Guardar(filho);
        return false;
    }

private:
    void Guardar(QObject* objeto)
    {
        auto* modelo = qobject_cast<QFileSystemModel*>(objeto);
        if (modelo && modelo->iconProvider() != &FIcones)
            modelo->setIconProvider(&FIcones);
    }

    TIconesPeloNome FIcones;
};
}  // namespace

void ProtegerListagensDeArquivos(QApplication& app)
{
    static TGuardaListagens* guarda = nullptr;
    if (guarda)
        return;
    // The desktop's own dialogs run in this process too and guess types their
    // own way: Qt's are used everywhere.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    guarda = new TGuardaListagens;
    guarda->setParent(&app);
    app.installEventFilter(guarda);
}
