#pragma once
// Helpers shared by the tests of the check-in dialogs (lots, returns,
// segregation, controlled-lot authorisation and tally users).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace dialogos_entrada {

template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

inline void Exibir(QWidget* w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// Replaces a field's text the way the operator types it.
inline void Digitar(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

// The texts of a grid: one row per line, cells joined by "|".
inline QStringList Linhas(QTableView* grade)
{
    QStringList r;
    const QAbstractItemModel* m = grade->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList celulas;
        for (int j = 0; j < m->columnCount(); ++j)
            celulas << m->index(i, j).data().toString();
        r << celulas.join(u'|');
    }
    return r;
}

inline QStringList Titulos(QTableView* grade)
{
    QStringList r;
    for (int j = 0; j < grade->model()->columnCount(); ++j)
        r << grade->model()->headerData(j, Qt::Horizontal).toString();
    return r;
}

inline QStringList Itens(QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

// Runs `acao` on the modal dialog that the next step opens (a dialog it
// leaves open is closed, so that the test never blocks); `aberto` tells
// whether one opened. Call QTest::qWait(0) after a step that may open none.
inline void NoProximoModal(std::function<void(QDialog*)> acao, bool* aberto = nullptr)
{
    QTimer::singleShot(0, [acao, aberto] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (aberto)
            *aberto = d != nullptr;
        if (!d)
            return;
        acao(d);
        if (d->isVisible())
            d->reject();
    });
}

// The authorisation dialog answered with a user's code and password.
inline void Autorizar(QDialog* d, const QString& codigo, const QString& senha)
{
    auto* edtCodigo = Filho<QLineEdit>(d, "edtCodigo");
    Digitar(edtCodigo, codigo);
    QTest::keyClick(edtCodigo, Qt::Key_Return);
    Digitar(Filho<QLineEdit>(d, "edtSenha"), senha);
    Filho<QPushButton>(d, "ImgBtnOk")->click();
}

}  // namespace dialogos_entrada
