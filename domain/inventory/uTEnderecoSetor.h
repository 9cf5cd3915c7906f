#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTProdutoControle.h"

#include <QString>
#include <memory>

class THistorico;

// A sector of storage addresses, with the product control type of its
// addresses and the flags the warehouse keeps per sector: lot required,
// separation confirmed automatically, controlled products and a beep on the
// lot of a controlled product. Receiving looks only at the controlled-products
// flag. Each sector has an older twin in the table Tipo; both are written.
class TEnderecoSetor : public TPadrao {
public:
    // A new sector (code 0) holding an empty control type.
    TEnderecoSetor();
    ~TEnderecoSetor() override;
    TEnderecoSetor(const TEnderecoSetor&) = delete;
    TEnderecoSetor& operator=(const TEnderecoSetor&) = delete;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    // Code of the control type; the save writes it (null for 0). Setting a
    // code other than the held control type's releases that object, so the
    // next Controle() loads the right one.
    int ProdutoControle() const { return FProdutoControle; }
    void SetProdutoControle(int v);
    // The held control type; when none is held and ProdutoControle is above
    // 0, it is loaded (second connection) and held. Null when none applies.
    TProdutoControle* Controle();
    // Takes ownership, frees the one held before and sets ProdutoControle to
    // its code (0 for none).
    void SetControle(std::unique_ptr<TProdutoControle> v);
    bool ExigirLote() const { return FExigirLote; }
    void SetExigirLote(bool v) { FExigirLote = v; }
    bool ConfAuto() const { return FConfAuto; }
    void SetConfAuto(bool v) { FConfAuto = v; }
    bool SNGPC() const { return FSNGPC; }
    void SetSNGPC(bool v) { FSNGPC = v; }
    bool BeepLoteSNGPC() const { return FBeepLoteSNGPC; }
    void SetBeepLoteSNGPC(bool v) { FBeepLoteSNGPC = v; }

    // Each sector once, with its control type: cdEnderecoSetor, nmEnderecoSetor,
    // cdProdutoControle, nmProdutoControle, ExigirLote, SeparacaoConf,
    // ControlSNGPC, BeepLoteSNGPC. The filters are LIKE patterns (letter case
    // ignored in the name), a blank one matches everything; the address-type
    // filter keeps the sectors with an address of a matching type.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome, const QString& pTipoEndereco);
    // Like Pesquisar, without SeparacaoConf, only sectors that have addresses,
    // and the name matched anywhere ("%name%").
    static TDataPacket Pesquisar2(const QString& pCodigo, const QString& pNome, const QString& pTipoEndereco);
    // Raises "Código de Setor de Endereço inválido!" (logged with the class
    // prefix) when there is no such sector. The control type is loaded on
    // first use of Controle().
    static std::unique_ptr<TEnderecoSetor> PegarSetor(int pCodigo);
    // Every sector: NmEnderecoSetor, CdEnderecoSetor, TotEnd (its addresses).
    static TDataPacket ListarEnderecoSetor();

    // Offered (address administration of the warehouse system).
    // Code 0 creates the sector (and its older twin) under the highest code
    // plus one and takes that code; another code updates both, refused when
    // the sector does not exist. With history, in its own transaction; on
    // failure the object keeps its former code.
    void Salvar(THistorico& pHistorico);
    // Deletes the sector and its older twin; refused ("Operação inválida! ...")
    // while addresses belong to it; a code without a sector is refused as invalid.
    static void Excluir(int pCodigo, THistorico& pHistorico);

private:
    int FCodigo = 0;
    QString FNome;
    int FProdutoControle = 0;
    std::unique_ptr<TProdutoControle> FControle;
    bool FExigirLote = false;
    bool FConfAuto = false;
    bool FSNGPC = false;
    bool FBeepLoteSNGPC = false;
};
