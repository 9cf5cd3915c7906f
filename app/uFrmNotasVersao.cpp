#include "app/uFrmNotasVersao.h"

namespace {
// The upgrade scripts are shown for the database administrator to run; the
// program never runs them.
const char* const kScriptPrintEan =
    "Script de atualização do banco de dados (executar uma vez):\n"
    "\n"
    "IF COL_LENGTH('TbEntradaLote', 'PrintEan') IS NULL\n"
    "  ALTER TABLE TbEntradaLote ADD PrintEan INT NOT NULL DEFAULT 0;\n";

const char* const kScriptControlados =
    "Script de atualização do banco de dados (cada passo só quando o objeto não existir):\n"
    "\n"
    "-- TbEntrada\n"
    "IF COL_LENGTH('TbEntrada', 'DtChegadaCarga') IS NULL ALTER TABLE TbEntrada ADD DtChegadaCarga DATE NULL;\n"
    "IF COL_LENGTH('TbEntrada', 'HrChegadaCarga') IS NULL ALTER TABLE TbEntrada ADD HrChegadaCarga TIME NULL;\n"
    "IF COL_LENGTH('TbEntrada', 'TpMarcacao') IS NULL ALTER TABLE TbEntrada ADD TpMarcacao INT NULL;\n"
    "IF COL_LENGTH('TbEntrada', 'CdUsuarioAuth') IS NULL ALTER TABLE TbEntrada ADD CdUsuarioAuth INT NULL;\n"
    "\n"
    "-- TbEntradaProduto\n"
    "IF COL_LENGTH('TbEntradaProduto', 'DtConfIni') IS NULL ALTER TABLE TbEntradaProduto ADD DtConfIni DATE NULL;\n"
    "IF COL_LENGTH('TbEntradaProduto', 'HrInicio') IS NULL ALTER TABLE TbEntradaProduto ADD HrInicio TIME NULL;\n"
    "\n"
    "-- TbEntradaLote e TbEntradaConferenciaLote (as mesmas colunas nas duas tabelas)\n"
    "IF COL_LENGTH('TbEntradaLote', 'DtConfIni') IS NULL ALTER TABLE TbEntradaLote ADD DtConfIni DATE NULL;\n"
    "IF COL_LENGTH('TbEntradaLote', 'HrInicio') IS NULL ALTER TABLE TbEntradaLote ADD HrInicio TIME NULL;\n"
    "IF COL_LENGTH('TbEntradaLote', 'DtConfFin') IS NULL ALTER TABLE TbEntradaLote ADD DtConfFin DATE NULL;\n"
    "IF COL_LENGTH('TbEntradaLote', 'HrFinal') IS NULL ALTER TABLE TbEntradaLote ADD HrFinal TIME NULL;\n"
    "IF COL_LENGTH('TbEntradaLote', 'CdUsuarioAuth') IS NULL ALTER TABLE TbEntradaLote ADD CdUsuarioAuth INT NULL;\n"
    "IF COL_LENGTH('TbEntradaConferenciaLote', 'DtConfIni') IS NULL ALTER TABLE TbEntradaConferenciaLote ADD DtConfIni DATE NULL;\n"
    "IF COL_LENGTH('TbEntradaConferenciaLote', 'HrInicio') IS NULL ALTER TABLE TbEntradaConferenciaLote ADD HrInicio TIME NULL;\n"
    "IF COL_LENGTH('TbEntradaConferenciaLote', 'DtConfFin') IS NULL ALTER TABLE TbEntradaConferenciaLote ADD DtConfFin DATE NULL;\n"
    "IF COL_LENGTH('TbEntradaConferenciaLote', 'HrFinal') IS NULL ALTER TABLE TbEntradaConferenciaLote ADD HrFinal TIME NULL;\n"
    "IF COL_LENGTH('TbEntradaConferenciaLote', 'CdUsuarioAuth') IS NULL ALTER TABLE TbEntradaConferenciaLote ADD CdUsuarioAuth INT NULL;\n"
    "\n"
    "-- Registro automático da chegada da carga\n"
    "IF OBJECT_ID('RegistrarChegadaCarga', 'TR') IS NULL\n"
    "EXEC('CREATE TRIGGER RegistrarChegadaCarga ON tbEntrada AFTER INSERT AS\n"
    "BEGIN\n"
    "  IF (SELECT vlParametro FROM tbParametro WHERE nmParametro = ''EntGerarRegCargaAutomatico'') = ''1''\n"
    "    UPDATE e SET DtChegadaCarga = CAST(GETDATE() AS DATE), HrChegadaCarga = CAST(GETDATE() AS TIME)\n"
    "      FROM tbEntrada e JOIN inserted i ON i.cdEntrada = e.cdEntrada;\n"
    "END');\n"
    "\n"
    "-- Parâmetros (valor 0; código = maior código + 1)\n"
    "--   EtqInibeCdProduto, EntForcarRegChegadaCarga, EntGerarRegCargaAutomatico,\n"
    "--   SNGPC_Confronta_Quantidade_Lote_Venda\n"
    "IF NOT EXISTS (SELECT 1 FROM tbParametro WHERE nmParametro = 'EtqInibeCdProduto')\n"
    "  INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro)\n"
    "  SELECT MAX(cdParametro) + 1, 'EtqInibeCdProduto', '0' FROM tbParametro;\n"
    "-- (idem para os outros três parâmetros)\n"
    "\n"
    "-- Funções, concedidas ao perfil 1\n"
    "IF NOT EXISTS (SELECT 1 FROM tbFuncao WHERE cdFuncao = 84)\n"
    "  INSERT INTO tbFuncao (cdFuncao, nmFuncao) VALUES (84, 'Registrar Chegada de Carga');\n"
    "IF NOT EXISTS (SELECT 1 FROM tbFuncao WHERE cdFuncao = 85)\n"
    "  INSERT INTO tbFuncao (cdFuncao, nmFuncao) VALUES (85, 'SNGPC_alterar_sugestao_lotes_SNGPC_Xml');\n"
    "IF NOT EXISTS (SELECT 1 FROM tbUsuarioPerfilFuncao WHERE cdPerfil = 1 AND cdFuncao = 84)\n"
    "  INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 84);\n"
    "IF NOT EXISTS (SELECT 1 FROM tbUsuarioPerfilFuncao WHERE cdPerfil = 1 AND cdFuncao = 85)\n"
    "  INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 85);\n"
    "\n"
    "-- TbEnderecoSetor\n"
    "IF COL_LENGTH('TbEnderecoSetor', 'ControlSNGPC') IS NULL\n"
    "BEGIN\n"
    "  ALTER TABLE TbEnderecoSetor ADD ControlSNGPC BIT NOT NULL DEFAULT 0;\n"
    "  EXEC('UPDATE TbEnderecoSetor SET ControlSNGPC = 0');\n"
    "END\n"
    "\n"
    "-- Atenção: a view vwProduto também deve ser alterada.\n";

struct TNota {
    const char* versao;
    const char* data;
    const char* texto;
    const char* script;
};

const TNota kNotas[] = {
    {"3.1.5.4", "20/04/2021",
     "Relatório de Etiquetas de Armazenagem:\n"
     "- São oferecidos somente os lotes com estoque, na ordem: Área de Espera, Produção, Segregado e Cross "
     "Docking.\n"
     "- Nova caixa de seleção para exibir todos os lotes do produto.\n",
     nullptr},
    {"3.1.5.8", "30/03/2021",
     "Conferência de Entrada com controle de produtos controlados (SNGPC):\n"
     "- Ao salvar, a mensagem genérica foi substituída por mensagens específicas:\n"
     "  * produtos que ainda precisam de endereço de picking;\n"
     "  * entrada com produto controlado, que deve ser salva pelo botão de confirmação de impressão das "
     "etiquetas (SNGPC).\n",
     nullptr},
    {"3.1.5.7", "16/03/2021",
     "Etiquetas de Produtos Controlados (SNGPC):\n"
     "- O produto pode ser localizado pelo código interno ou pelo EAN.\n"
     "- A pesquisa passa a ser feita pela data de conferência, permitindo reimprimir as etiquetas de entradas já "
     "finalizadas.\n"
     "\n"
     "Relatório Detalhe das Entradas com as quantidades e os dados de conferência de cada lote.\n"
     "\n"
     "Melhor desempenho ao salvar a conferência com controle de produtos controlados.\n"
     "\n",
     kScriptPrintEan},
    {"3.1.5.6", "11/03/2021",
     "Etiquetas de Produtos Controlados (SNGPC):\n"
     "- Melhor disposição das informações e fonte maior para o lote.\n"
     "- A coluna inicial de cada etiqueta da tira pode ser configurada no arquivo Z7UZU.ini (seção ETQZEBRA, "
     "chaves ColIni1, ColIni2 e ColIni3).\n"
     "\n",
     kScriptPrintEan},
    {"3.1.5.5", "11/01/2021",
     "Chaves de autoincremento (identidade) nas tabelas de reserva, de histórico de reserva e de histórico, para "
     "evitar conflito de chaves entre operações simultâneas.\n",
     nullptr},
    {"3.1.5.4", "13/11/2020",
     "Controle de produtos controlados (SNGPC), ativado pelo parâmetro SNGPC_Confronta_Quantidade_Lote_Venda:\n"
     "- A criação ou a alteração de lote na conferência exige a autorização de um usuário com a função 85.\n"
     "- A conferência só pode ser finalizada depois da impressão das etiquetas.\n"
     "\n"
     "Registro de Chegada de Carga.\n"
     "\n"
     "O usuário que conferiu cada produto e cada lote passa a ser registrado.\n"
     "\n"
     "Painel (dashboard) da conferência de entrada.\n"
     "\n",
     kScriptControlados},
    {"3.1.5.3", "11/05/2020", "As correções de lote passam a ser registradas para a integração com o ERP.\n",
     nullptr},
    {"3.1.5.1", "31/10/2019", "O relatório de divergência, que estava desativado, voltou a funcionar.\n", nullptr},
    {"3.1.5.0", "26/07/2019",
     "Nova opção \"Notas da Versão\" no menu Sair.\n"
     "\n"
     "A correção de lote da Área de Espera passa a alterar as datas de todos os estoques do lote, e não somente a "
     "quantidade da Área de Espera.\n",
     nullptr},
    {"3.1.4.0", "08/02/2019",
     "Nova legenda da opção de menu de alteração de lotes.\n"
     "\n"
     "Correção: a alteração dos dados de um lote mudava somente uma tabela, o que deixava os relatórios "
     "divergentes e podia afetar o controle de validade no ressuprimento.\n",
     nullptr},
    {"3.1.3.2", "27/08/2018",
     "Correção: a correção de lote da Área de Espera não corrigia a data de validade em todas as tabelas.\n",
     nullptr},
    {"3.1.3.1", "22/06/2018", "Melhoria no procedimento de correção de lotes da Área de Espera.\n", nullptr},
    {"3.1.3.0", "19/10/2017",
     "A validade automática de 10 anos dos produtos controlados por entrada passa a ser um número de anos "
     "configurado no módulo de gerenciamento (2 anos por padrão).\n",
     nullptr},
};
}  // namespace

TFrmNotasVersao::TFrmNotasVersao(QWidget* parent) : TFrmNotasVersaoPadrao(parent)
{
    setWindowTitle(QStringLiteral("Notas da Versão"));
    for (const TNota& n : kNotas) {
        QString texto = QString::fromUtf8(n.texto);
        if (n.script)
            texto += QString::fromUtf8(n.script);
        AdicionarNota(QString::fromLatin1(n.versao), QString::fromLatin1(n.data), texto);
    }
    CarregarVersoes();
}

TFrmNotasVersao::~TFrmNotasVersao() = default;
