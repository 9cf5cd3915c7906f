-- Warehouse database of the inbound-receiving client: tables shared by SQLite and PostgreSQL.
--
-- Written in the subset both engines accept. The loader replaces these tokens per engine:
--   {{IDENTITY}}  key filled by the database (history, movements, logs, reservations, events)
--   {{DATE}} {{DATETIME}} {{TIME}} {{BLOB}}  temporal and binary types (text on SQLite)
-- Conventions:
--   * flags are SMALLINT 0/1, never boolean;
--   * product codes are BIGINT in every table that carries one;
--   * quantities are whole units (INTEGER);
--   * "0 means none" columns (user 0 in tally rows, authoriser 0, reason 0 in tally rows,
--     a product's picking address 0) carry no foreign key;
--   * a user whose work is recorded (tally, history, movements, closings) is never deleted:
--     the user delete refuses it, and the columns that never hold user 0 refer to tbUsuario;
--   * reference rows take explicit codes ("highest plus one" is computed by the program), so
--     only history, movement, log, reservation, event and integration rows use identities;
--   * the older unprefixed tables keep the upper-case column names the older modules use.

-- ---------------------------------------------------------------------------------------------
-- Schema version
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbVersaoBanco (
    nrVersao     INTEGER NOT NULL PRIMARY KEY,
    dtAplicacao  {{DATETIME}} NOT NULL,
    dsVersao     VARCHAR(255)
);

INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (1, CURRENT_TIMESTAMP, 'Estrutura inicial do recebimento');
-- A database of an earlier version gets what the later ones add at start-up (TCriadorBanco::Atualizar).
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (2, CURRENT_TIMESTAMP, 'Índices dos relatórios do recebimento');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (3, CURRENT_TIMESTAMP, 'Lotes divergentes lidos por entrada');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (4, CURRENT_TIMESTAMP, 'Movimentações e retornos ligados ao usuário; visões atuais');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (5, CURRENT_TIMESTAMP, 'Índices de nomes em maiúsculas refeitos com a conversão de um caractere por caractere');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (6, CURRENT_TIMESTAMP, 'Número do lote único por produto em qualquer caixa');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (7, CURRENT_TIMESTAMP, 'Códigos de barras lidos sem os zeros à esquerda por índice');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (8, CURRENT_TIMESTAMP, 'Lotes achados pelo número em maiúsculas gravado com o lote');
INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao)
VALUES (9, CURRENT_TIMESTAMP, 'Lotes divergentes guardados por entrada');

-- ---------------------------------------------------------------------------------------------
-- Users, profiles, functions and modules
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbUsuarioStatus (
    cdUsuarioStatus  INTEGER NOT NULL PRIMARY KEY,   -- 2 = inactive
    nmUsuarioStatus  VARCHAR(255) NOT NULL
);

CREATE TABLE tbUsuarioPerfil (
    cdPerfil  INTEGER NOT NULL PRIMARY KEY,          -- listings show codes above 0 only
    nmPerfil  VARCHAR(255) NOT NULL
);

CREATE TABLE tbFuncao (
    cdFuncao   INTEGER NOT NULL PRIMARY KEY,         -- a form or an action that can be granted
    nmFuncao   VARCHAR(255) NOT NULL,
    Historico  SMALLINT NOT NULL DEFAULT 0           -- 1: its action history is listed
);

CREATE TABLE tbModulo (
    cdModulo  INTEGER NOT NULL PRIMARY KEY,          -- the receiving client is module 5
    nmModulo  VARCHAR(255) NOT NULL,
    Versao    VARCHAR(50)                            -- running version, written after login
);

CREATE TABLE tbUsuario (
    cdUsuario        INTEGER NOT NULL PRIMARY KEY,
    cdPerfil         INTEGER NOT NULL REFERENCES tbUsuarioPerfil (cdPerfil),
    nmUsuario        VARCHAR(255) NOT NULL,
    -- UTF-16LE bytes of the scrambled password: the scrambling turns digits into control
    -- characters (and "3" into U+0000), which a text column cannot hold on every engine.
    Senha            {{BLOB}},
    cdUsuarioStatus  INTEGER NOT NULL REFERENCES tbUsuarioStatus (cdUsuarioStatus)
);

CREATE TABLE tbUsuarioPerfilFuncao (
    cdPerfil  INTEGER NOT NULL REFERENCES tbUsuarioPerfil (cdPerfil),
    cdFuncao  INTEGER NOT NULL REFERENCES tbFuncao (cdFuncao),
    PRIMARY KEY (cdPerfil, cdFuncao)
);

CREATE TABLE tbUsuarioPerfilModulo (
    cdPerfil  INTEGER NOT NULL REFERENCES tbUsuarioPerfil (cdPerfil),
    cdModulo  INTEGER NOT NULL REFERENCES tbModulo (cdModulo),
    PRIMARY KEY (cdPerfil, cdModulo)
);

CREATE TABLE tbUsuarioFuncao (                       -- extra functions of one user
    cdUsuario  INTEGER NOT NULL REFERENCES tbUsuario (cdUsuario),
    cdFuncao   INTEGER NOT NULL REFERENCES tbFuncao (cdFuncao),
    PRIMARY KEY (cdUsuario, cdFuncao)
);

CREATE TABLE tbUsuarioModulo (                       -- extra modules of one user
    cdUsuario  INTEGER NOT NULL REFERENCES tbUsuario (cdUsuario),
    cdModulo   INTEGER NOT NULL REFERENCES tbModulo (cdModulo),
    PRIMARY KEY (cdUsuario, cdModulo)
);

-- ---------------------------------------------------------------------------------------------
-- Parameters, action history and database log
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbParametro (
    cdParametro  INTEGER NOT NULL PRIMARY KEY,
    nmParametro  VARCHAR(100) NOT NULL UNIQUE,
    vlParametro  VARCHAR(1000),                      -- a null value reads as an empty text
    dsParametro  VARCHAR(255)                        -- what the value means, for administrators
);

CREATE TABLE tbParametroIntegracaoEmail (
    cdEmail  {{IDENTITY}},
    nmEmail  VARCHAR(255) NOT NULL
);

-- One row per recorded action. User and function are kept as plain codes: a record may carry
-- user 0 or function 0 (actions of windows without a function code); the user delete refuses
-- a user who has records.
CREATE TABLE tbHistorico (
    cdHistorico  {{IDENTITY}},
    cdUsuario    INTEGER NOT NULL,
    cdFuncao     INTEGER NOT NULL,
    cdRegistro   BIGINT NOT NULL,
    DataHora     {{DATETIME}} NOT NULL,
    Observacao   VARCHAR(255),
    Estacao      VARCHAR(255),
    Modulo       VARCHAR(255),
    Versao       VARCHAR(255)
);

CREATE INDEX ixHistoricoRegistro ON tbHistorico (cdFuncao, cdRegistro);

-- Database log of the receipt closing; usuario_id 0 marks entries written without a user.
CREATE TABLE tbLogWMSEntrada (
    id                {{IDENTITY}},
    data_hora         {{DATETIME}} NOT NULL,
    descricao         VARCHAR(1000),
    dados_adicionais  TEXT,
    nome_aplicativo   VARCHAR(255),
    nome_computador   VARCHAR(255),
    usuario_id        INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixLogWMSEntradaData ON tbLogWMSEntrada (data_hora);

-- ---------------------------------------------------------------------------------------------
-- Receipt reference data
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbEntradaStatus (
    cdEntradaStatus  INTEGER NOT NULL PRIMARY KEY,   -- 1 open, 2 closed
    nmEntradaStatus  VARCHAR(255) NOT NULL
);

CREATE TABLE tbImpressaoStatus (
    cdImpressaoStatus  INTEGER NOT NULL PRIMARY KEY, -- 1 set by the closing, 2 printed
    nmImpressaoStatus  VARCHAR(255) NOT NULL
);

CREATE TABLE tbEntradaTipoConferencia (
    cdEntradaTipoConferencia  INTEGER NOT NULL PRIMARY KEY, -- 1 counted, 2 without lot, 3 not counted
    nmEntradaTipoConferencia  VARCHAR(255) NOT NULL
);

-- Stock states: 0 none, 1 waiting area, 2 cross-docking, 3 segregated, 4 address stock,
-- 5 expedition, 6 the product's picking address, 7 reserve.
CREATE TABLE tbEstoqueTipo (
    cdEstoqueTipo  INTEGER NOT NULL PRIMARY KEY,
    nmEstoqueTipo  VARCHAR(255) NOT NULL
);

CREATE TABLE tbEntradaTipo (
    cdEntradaTipo             INTEGER NOT NULL PRIMARY KEY,  -- program-created codes start at 1001
    nmEntradaTipo             VARCHAR(255) NOT NULL,
    cdEstoqueTipo             INTEGER NOT NULL REFERENCES tbEstoqueTipo (cdEstoqueTipo),
    cdEntradaTipoConferencia  INTEGER NOT NULL REFERENCES tbEntradaTipoConferencia (cdEntradaTipoConferencia)
);

CREATE TABLE tbSegregadoMotivo (
    cdSegregadoMotivo  INTEGER NOT NULL PRIMARY KEY, -- program-created codes start at 1001
    nmSegregadoMotivo  VARCHAR(255) NOT NULL
);

CREATE TABLE tbDevolucaoMotivo (
    cdDevolucaoMotivo  INTEGER NOT NULL PRIMARY KEY, -- program-created codes start at 1001
    nmDevolucaoMotivo  VARCHAR(255) NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Suppliers, manufacturers, control types
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbFornecedor (
    cdFornecedor    INTEGER NOT NULL PRIMARY KEY,
    nmFornecedor    VARCHAR(255),
    ValidadeMinima  INTEGER                          -- months of shelf life required on arrival
);

CREATE TABLE tbFabricante (
    cdFabricante  INTEGER NOT NULL PRIMARY KEY,
    nmFabricante  VARCHAR(255) NOT NULL
);

-- How the check-in identifies a lot: 1 number typed ("Lote"), 2 expiry typed (lot named
-- yymmdd), 3 automatic lot.
CREATE TABLE tbProdutoControle (
    cdProdutoControle  INTEGER NOT NULL PRIMARY KEY,
    nmProdutoControle  VARCHAR(255) NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Storage addresses
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbEnderecoRua (
    cdEnderecoRua  INTEGER NOT NULL PRIMARY KEY,
    nmEnderecoRua  VARCHAR(255) NOT NULL
);

CREATE TABLE tbEnderecoSetor (
    cdEnderecoSetor    INTEGER NOT NULL PRIMARY KEY,
    nmEnderecoSetor    VARCHAR(255) NOT NULL,
    cdProdutoControle  INTEGER REFERENCES tbProdutoControle (cdProdutoControle),
    ExigirLote         SMALLINT NOT NULL DEFAULT 0,
    SeparacaoConf      SMALLINT NOT NULL DEFAULT 0,
    ControlSNGPC       SMALLINT NOT NULL DEFAULT 0,  -- the sector holds controlled products
    BeepLoteSNGPC      SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE tbEnderecoTipo (
    CdEnderecoTipo  INTEGER NOT NULL PRIMARY KEY,    -- 1 = picking address
    NmEnderecoTipo  VARCHAR(255) NOT NULL,
    Mascara         VARCHAR(50),                     -- display mask of addresses of this type
    VolumePadrao    INTEGER
);

-- Address names are stored as digits (a leading letter becomes its two-digit position);
-- the address named 99999999 stands for the waiting area.
CREATE TABLE tbEndereco (
    cdEndereco       INTEGER NOT NULL PRIMARY KEY,
    nmEndereco       VARCHAR(255) NOT NULL UNIQUE,
    cdEnderecoRua    INTEGER NOT NULL REFERENCES tbEnderecoRua (cdEnderecoRua),
    cdEnderecoSetor  INTEGER NOT NULL REFERENCES tbEnderecoSetor (cdEnderecoSetor),
    cdEnderecoTipo   INTEGER NOT NULL REFERENCES tbEnderecoTipo (CdEnderecoTipo),
    Volume           INTEGER,
    Status           SMALLINT                         -- 1 blocked; null reads as not blocked
);

-- Older twins of the sectors and addresses, still written by the address administration and
-- read by the lot correction and the older reports; kept in step with the newer tables by
-- the program.
CREATE TABLE Tipo (
    COD_TIPO   INTEGER NOT NULL PRIMARY KEY,         -- the sector code
    DESCRICAO  VARCHAR(255),
    TIPO_REP   VARCHAR(1)                            -- 'S' flowrack, 'N' pallet
);

CREATE TABLE Endereco (
    LOCALIZACAO  VARCHAR(255) NOT NULL PRIMARY KEY,  -- the address name, as in tbEndereco
    COD_TIPO     INTEGER,                            -- the sector code
    ORDEMP       INTEGER,
    RUA          INTEGER,
    NIVEL        VARCHAR(2),
    LADO         VARCHAR(2)
);

-- ---------------------------------------------------------------------------------------------
-- Products, barcodes and lots
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbProduto (
    cdProduto              BIGINT NOT NULL PRIMARY KEY,
    nmProduto              VARCHAR(255) NOT NULL,
    Embalagem              INTEGER NOT NULL DEFAULT 1,   -- units per box
    Altura                 INTEGER NOT NULL DEFAULT 0,   -- centimetres
    Largura                INTEGER NOT NULL DEFAULT 0,
    Comprimento            INTEGER NOT NULL DEFAULT 0,
    Volume                 INTEGER NOT NULL DEFAULT 0,   -- cubic centimetres
    Peso                   INTEGER NOT NULL DEFAULT 0,   -- grams
    Liquido                SMALLINT NOT NULL DEFAULT 0,
    EstoqueMinimo          INTEGER NOT NULL DEFAULT 0,   -- replenishment of the picking address
    EstoqueMaximo          INTEGER NOT NULL DEFAULT 0,
    ValidadeMinimaEntrada  INTEGER,                      -- months
    ValidadeMinimaSaida    INTEGER,                      -- months
    cdFabricante           INTEGER REFERENCES tbFabricante (cdFabricante),
    cdProdutoControle      INTEGER REFERENCES tbProdutoControle (cdProdutoControle),
    cdEndereco             INTEGER                       -- picking address; null (or 0) = none
);

CREATE INDEX ixProdutoEndereco ON tbProduto (cdEndereco);

CREATE TABLE tbProdutoEAN (
    cdEAN      INTEGER NOT NULL PRIMARY KEY,         -- numbered over the whole table
    cdProduto  BIGINT NOT NULL REFERENCES tbProduto (cdProduto),
    nmEAN      VARCHAR(255) NOT NULL,
    Principal  SMALLINT NOT NULL DEFAULT 0,          -- at most one main barcode per product
    qtEAN      INTEGER NOT NULL DEFAULT 1            -- units one read of the barcode stands for
);

CREATE INDEX ixProdutoEANProduto ON tbProdutoEAN (cdProduto);
CREATE INDEX ixProdutoEANNome ON tbProdutoEAN (nmEAN);
-- A read finds its barcode without the leading zeros of either side.
CREATE INDEX ixProdutoEANSemZeros ON tbProdutoEAN (LTRIM(nmEAN, '0'));

-- The tally and stock tables refer to the lot by code, so a renamed lot keeps its rows.
-- nmLoteMaiusculo: the number in capitals, as the program's UPPER gives it (accented
-- letters too), written with the number by the lot's own saves. Lots are matched by product
-- and this column, so that no index depends on a case function: the sqlite3 shell's own
-- UPPER folds ASCII letters only, and an index on the program's would not hold under it
-- (integrity check, REINDEX, a dump restored). On SQLite it defaults to '', as on a file
-- upgraded to it (SQLite adds a not null column only with a default): a lot another system
-- inserts without it gets its capitals from the program before a look-up by number.
CREATE TABLE tbLote (
    cdLote           INTEGER NOT NULL PRIMARY KEY,
    cdProduto        BIGINT NOT NULL REFERENCES tbProduto (cdProduto),
    nmLote           VARCHAR(50) NOT NULL,
    dtFabricacao     {{DATE}},
    dtVencimento     {{DATE}},
    nmLoteMaiusculo  VARCHAR(50) NOT NULL{{SQLITE}} DEFAULT ''{{/SQLITE}}
);

-- One lot number per product, in whatever letter case, as the program looks lots up. Being
-- a unique index, it is no key other rows could refer to: a renamed lot's row is held as any
-- other change holds it, and its stock and tally rows stay free to be written.
CREATE UNIQUE INDEX uqLoteProdutoMaiusculo ON tbLote (cdProduto, nmLoteMaiusculo);

-- ---------------------------------------------------------------------------------------------
-- Receipts (created by the ERP integration) and their tally
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbEntrada (
    cdEntrada          INTEGER NOT NULL PRIMARY KEY,
    dtEntrada          {{DATETIME}} NOT NULL,
    nrNotaFiscal       VARCHAR(20),
    dtNotaFiscal       {{DATE}},
    dtConferencia      {{DATETIME}},                 -- closing time; null while open
    cdEntradaTipo      INTEGER NOT NULL REFERENCES tbEntradaTipo (cdEntradaTipo),
    cdFornecedor       INTEGER NOT NULL REFERENCES tbFornecedor (cdFornecedor),
    cdEntradaStatus    INTEGER NOT NULL DEFAULT 1 REFERENCES tbEntradaStatus (cdEntradaStatus),
    cdImpressaoStatus  INTEGER NOT NULL DEFAULT 1 REFERENCES tbImpressaoStatus (cdImpressaoStatus),
    cdSegregadoMotivo  INTEGER REFERENCES tbSegregadoMotivo (cdSegregadoMotivo), -- null: none
    DtChegadaCarga     {{DATE}},                     -- truck arrival; null while not registered
    HrChegadaCarga     {{TIME}},
    TpMarcacao         INTEGER NOT NULL DEFAULT 0,   -- 0 typed, 1 taken from the clock
    CdUsuarioAuth      INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixEntradaStatus ON tbEntrada (cdEntradaStatus, dtEntrada);
CREATE INDEX ixEntradaFornecedor ON tbEntrada (cdFornecedor);
CREATE INDEX ixEntradaConferencia ON tbEntrada (dtConferencia);

-- Invoiced products; the three counts are the sums of the working tally rows (null: no row).
CREATE TABLE tbEntradaProduto (
    cdEntrada     INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdProduto     BIGINT NOT NULL REFERENCES tbProduto (cdProduto),
    qtNotaFiscal  INTEGER NOT NULL DEFAULT 0,
    qtEntrada     INTEGER,
    qtSegregada   INTEGER,
    qtDevolvida   INTEGER,
    DtConfIni     {{DATE}},                          -- first tally of the product
    HrInicio      {{TIME}},
    PRIMARY KEY (cdEntrada, cdProduto)
);

CREATE INDEX ixEntradaProdutoProduto ON tbEntradaProduto (cdProduto);

-- Invoiced lots, tied to the tally by lot number text (nmLote), not by lot code.
CREATE TABLE tbEntradaProdutoLote (
    cdEntrada     INTEGER NOT NULL,
    cdProduto     BIGINT NOT NULL,
    nmLote        VARCHAR(50) NOT NULL,
    qtNotaFiscal  INTEGER NOT NULL DEFAULT 0,
    dtFabricacao  {{DATE}},
    dtVencimento  {{DATE}},
    PRIMARY KEY (cdEntrada, cdProduto, nmLote),
    FOREIGN KEY (cdEntrada, cdProduto) REFERENCES tbEntradaProduto (cdEntrada, cdProduto) ON DELETE CASCADE
);

-- Working tally: one row per receipt, lot and user (user 0 = shown to every user).
CREATE TABLE tbEntradaConferenciaLote (
    cdEntrada      INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdLote         INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario      INTEGER NOT NULL,
    qtEntrada      INTEGER NOT NULL DEFAULT 0,
    DtConfIni      {{DATE}},
    HrInicio       {{TIME}},
    DtConfFin      {{DATE}},
    HrFinal        {{TIME}},
    CdUsuarioAuth  INTEGER NOT NULL DEFAULT 0,       -- who authorised a controlled lot; 0 none
    PrintEan       INTEGER NOT NULL DEFAULT 0,       -- 1 once the controlled-product label printed
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario)
);

CREATE INDEX ixEntradaConferenciaLoteLote ON tbEntradaConferenciaLote (cdLote);
-- First and last count start of a receipt (check-in monitor).
CREATE INDEX ixEntradaConferenciaLoteInicio ON tbEntradaConferenciaLote (cdEntrada, DtConfIni, HrInicio);

CREATE TABLE tbEntradaConferenciaSegregado (
    cdEntrada          INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdLote             INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario          INTEGER NOT NULL,
    cdSegregadoMotivo  INTEGER NOT NULL,
    qtSegregada        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo)
);

CREATE TABLE tbEntradaConferenciaDevolucao (
    cdEntrada          INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdLote             INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario          INTEGER NOT NULL,
    cdDevolucaoMotivo  INTEGER NOT NULL,
    qtDevolvida        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo)
);

-- Lots accepted below the product's minimum validity; cdUsuario is the authorising user.
CREATE TABLE tbEntradaLoteValidadeMinima (
    cdEntrada         INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdLote            INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario         INTEGER NOT NULL,
    dtVencimento      {{DATETIME}},
    dtValidadeMinima  {{DATETIME}},
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario)
);

-- Final tally, filled by the closing with the same keys as the working tables.
CREATE TABLE tbEntradaLote (
    cdEntrada      INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada),
    cdLote         INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario      INTEGER NOT NULL,
    qtEntrada      INTEGER NOT NULL DEFAULT 0,
    DtConfIni      {{DATE}},
    HrInicio       {{TIME}},
    DtConfFin      {{DATE}},
    HrFinal        {{TIME}},
    CdUsuarioAuth  INTEGER NOT NULL DEFAULT 0,
    PrintEan       INTEGER NOT NULL DEFAULT 0,       -- not copied by the closing
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario)
);

CREATE INDEX ixEntradaLoteLote ON tbEntradaLote (cdLote);
-- First and last count start of a receipt (check-in monitor); counts started in a period.
CREATE INDEX ixEntradaLoteInicio ON tbEntradaLote (cdEntrada, DtConfIni, HrInicio);
CREATE INDEX ixEntradaLoteConfIni ON tbEntradaLote (DtConfIni);

CREATE TABLE tbEntradaSegregado (
    cdEntrada          INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada),
    cdLote             INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario          INTEGER NOT NULL,
    cdSegregadoMotivo  INTEGER NOT NULL,
    qtSegregada        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo)
);

CREATE TABLE tbEntradaDevolucao (
    cdEntrada          INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada),
    cdLote             INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario          INTEGER NOT NULL,
    cdDevolucaoMotivo  INTEGER NOT NULL,
    qtDevolvida        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo)
);

-- The products of each closed receipt with a lot whose invoiced units differ
-- from all it tallied (counted, segregated, returned; lots matched by number
-- ignoring letter case), written when the receipt closes, so the divergent
-- lots report of years of receipts need not compare every lot again. A
-- closed receipt whose rows change afterwards (a lot renamed, rows written
-- by another system) is marked pending (triggers of core/uLotesDivergentes): the report
-- compares its lots from the rows until its products are written again.
CREATE TABLE tbEntradaLoteDivergente (
    cdEntrada  INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE,
    cdProduto  BIGINT NOT NULL,
    PRIMARY KEY (cdEntrada, cdProduto)
);

CREATE TABLE tbEntradaLoteDivergentePendente (
    cdEntrada  INTEGER NOT NULL PRIMARY KEY REFERENCES tbEntrada (cdEntrada) ON DELETE CASCADE
);

-- Integration return: one row per closing, picked up by the ERP.
CREATE TABLE tbIntegracaoEntradaRetorno (
    cdIntegracaoEntradaRetorno  {{IDENTITY}},
    cdEntrada                   INTEGER NOT NULL REFERENCES tbEntrada (cdEntrada),
    dtCadastro                  {{DATETIME}} NOT NULL
);

-- Record of each run of the integration-return procedure (its real work belongs to the ERP).
CREATE TABLE tbProcessamentoRetorno (
    cdProcessamentoRetorno  {{IDENTITY}},
    cdEntrada               BIGINT NOT NULL,
    cdUsuario               INTEGER NOT NULL REFERENCES tbUsuario (cdUsuario),  -- who closed it
    dtProcessamento         {{DATETIME}} NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Stock states (one table per state) and movements
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbEstoqueEspera (                       -- state 1, waiting area: one row per lot
    cdLote     INTEGER NOT NULL PRIMARY KEY REFERENCES tbLote (cdLote),
    qtLote     INTEGER NOT NULL DEFAULT 0,
    dtEntrada  {{DATETIME}}
);

CREATE TABLE tbEstoqueCrossDocking (                 -- state 2: one row per lot
    cdLote  INTEGER NOT NULL PRIMARY KEY REFERENCES tbLote (cdLote),
    qtLote  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbEstoqueSegregado (                    -- state 3: one row per lot and reason
    cdLote             INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdSegregadoMotivo  INTEGER NOT NULL REFERENCES tbSegregadoMotivo (cdSegregadoMotivo),
    qtLote             INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdLote, cdSegregadoMotivo)
);

CREATE TABLE tbEstoqueProducao (                     -- states 4 and 6: one row per address and lot
    cdEndereco  INTEGER NOT NULL REFERENCES tbEndereco (cdEndereco),
    cdLote      INTEGER NOT NULL REFERENCES tbLote (cdLote),
    qtLote      INTEGER NOT NULL DEFAULT 0,
    dtEntrada   {{DATETIME}},
    PRIMARY KEY (cdEndereco, cdLote)
);

CREATE INDEX ixEstoqueProducaoLote ON tbEstoqueProducao (cdLote);

CREATE TABLE tbEstoqueExpedicao (                    -- state 5: one row per lot
    cdLote  INTEGER NOT NULL PRIMARY KEY REFERENCES tbLote (cdLote),
    qtLote  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbEstoqueReservaMotivo (
    cdReservaMotivo  INTEGER NOT NULL PRIMARY KEY,   -- 1 = lots of an outbound volume
    nmReservaMotivo  VARCHAR(255) NOT NULL,
    BloqueiaEstoque  SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE tbEstoqueReserva (
    cdReserva        {{IDENTITY}},
    cdUsuario        INTEGER,                        -- null: no user
    cdEstoqueTipo    INTEGER NOT NULL REFERENCES tbEstoqueTipo (cdEstoqueTipo),
    cdEndereco       INTEGER REFERENCES tbEndereco (cdEndereco), -- null: state without address
    cdLote           INTEGER NOT NULL REFERENCES tbLote (cdLote),
    qtReservada      INTEGER NOT NULL DEFAULT 0,
    cdReservaMotivo  INTEGER NOT NULL REFERENCES tbEstoqueReservaMotivo (cdReservaMotivo),
    cdRegistro       BIGINT                          -- reserved-for record (reason 1: the volume)
);

CREATE INDEX ixEstoqueReservaLote ON tbEstoqueReserva (cdLote, cdEstoqueTipo);
CREATE INDEX ixEstoqueReservaRegistro ON tbEstoqueReserva (cdReservaMotivo, cdRegistro);

-- One row per stock movement with the quantities left at the origin and reached at the
-- destination. The movement type (1 entry, 2 internal, 3 exit) is a plain code: other types
-- are recorded without a stock change.
CREATE TABLE tbMovimentacao (
    cdMovimentacao      {{IDENTITY}},
    cdUsuario           INTEGER NOT NULL REFERENCES tbUsuario (cdUsuario),  -- who moved it; he stays
    cdLote              INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdEnderecoOrigem    INTEGER REFERENCES tbEndereco (cdEndereco),  -- null: none
    cdEnderecoDestino   INTEGER REFERENCES tbEndereco (cdEndereco),  -- null: none
    DataHora            {{DATETIME}} NOT NULL,
    Origem              VARCHAR(255),
    Destino             VARCHAR(255),
    qtMovimentada       INTEGER NOT NULL,
    qtFinalOrigem       INTEGER NOT NULL DEFAULT 0,
    qtFinalDestino      INTEGER NOT NULL DEFAULT 0,
    cdMovimentacaoTipo  INTEGER NOT NULL,
    flgIntegracao       SMALLINT NOT NULL DEFAULT 0
);

CREATE INDEX ixMovimentacaoLote ON tbMovimentacao (cdLote);
CREATE INDEX ixMovimentacaoData ON tbMovimentacao (DataHora);

-- Stock events handed to the integration.
CREATE TABLE tbEvento (
    cdEvento  {{IDENTITY}},
    dtEvento  {{DATETIME}} NOT NULL,
    tpEvento  VARCHAR(50),
    Origem    VARCHAR(50),
    Dados     TEXT
);

CREATE TABLE tbBloqueioMotivo (
    cdBloqueioMotivo  INTEGER NOT NULL PRIMARY KEY,
    nmBloqueioMotivo  VARCHAR(255) NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Older unprefixed stock tables, written by the lot save and the lot correction and read by
-- the older reports and the ERP integration.
-- ---------------------------------------------------------------------------------------------

CREATE TABLE PRODUTO (
    COD_PROD   BIGINT NOT NULL PRIMARY KEY,
    DESCRICAO  VARCHAR(255)
);

-- Stock per location (address name), product and lot number.
CREATE TABLE Estoque (
    LOCALIZACAO  VARCHAR(255) NOT NULL,
    COD_PROD     BIGINT NOT NULL,
    LOTE         VARCHAR(50) NOT NULL,
    COD_TIPO     INTEGER,                            -- sector of the location
    QUANTIDADE   INTEGER NOT NULL DEFAULT 0,
    DTFAB        {{DATE}},
    DTVENCTO     {{DATE}},
    LOTE_VEZ     VARCHAR(1),
    DATA_E       {{DATETIME}},                       -- entry at the location
    USUARIO      VARCHAR(255),
    PRIMARY KEY (LOCALIZACAO, COD_PROD, LOTE)
);

CREATE INDEX ixEstoqueProdutoLote ON Estoque (COD_PROD, LOTE);

-- Lot number or date changes of older stock rows, in the column order the lot save writes:
-- time, user, location, product, old lot and its dates, new lot and its dates, processed flag.
CREATE TABLE AjusteLote (
    DATA_AJUSTE    {{DATETIME}} NOT NULL,
    USUARIO        VARCHAR(255),
    LOCALIZACAO    VARCHAR(255),
    COD_PROD       BIGINT NOT NULL,
    LOTE           VARCHAR(50),
    DTFAB          {{DATE}},
    DTVENCTO       {{DATE}},
    LOTE_NOVO      VARCHAR(50),
    DTFAB_NOVO     {{DATE}},
    DTVENCTO_NOVO  {{DATE}},
    PROCESSADO     SMALLINT NOT NULL DEFAULT 0
);

-- Log of the waiting-area lot corrections, read by the ERP integration.
CREATE TABLE CorrecaoEntrada (
    CodProduto     BIGINT NOT NULL,
    LoteAntigo     VARCHAR(50),
    QtdLoteAntigo  INTEGER,
    DtEntrada      {{DATETIME}},
    LoteNovo       VARCHAR(50),
    QtdLoteNovo    INTEGER,
    DtCorrecao     {{DATETIME}} NOT NULL,
    Usuario        VARCHAR(255)
);

-- Older segregated stock; reason codes above 1000 are stored as code + 20000.
CREATE TABLE EstoqueSegregado (
    CodProduto    BIGINT NOT NULL,
    Lote          VARCHAR(50) NOT NULL,
    CodMotivo     INTEGER NOT NULL,
    Quantidade    INTEGER NOT NULL DEFAULT 0,
    DtFabricacao  {{DATE}},
    DtVencimento  {{DATE}},
    PRIMARY KEY (CodProduto, Lote, CodMotivo)
);

-- Write-offs of older segregated stock, in the column order the write-off inserts.
CREATE TABLE EstoqueSegregadoBaixa (
    DataHora          {{DATETIME}} NOT NULL,
    CodMotivo         INTEGER NOT NULL,
    CodProduto        BIGINT NOT NULL,
    Lote              VARCHAR(50),
    DtFabricacao      {{DATE}},
    DtVencimento      {{DATE}},
    Quantidade        INTEGER NOT NULL,
    NumeroNotaFiscal  VARCHAR(20),
    Usuario           VARCHAR(255)
);

CREATE TABLE MovimentacaoEstoque (
    CodProduto       BIGINT NOT NULL,
    Lote             VARCHAR(50),
    DtFabricacao     {{DATE}},
    DtVencimento     {{DATE}},
    QtdMovimentacao  INTEGER NOT NULL,
    EnderecoOrigem   VARCHAR(255),
    EnderecoDestino  VARCHAR(255),
    DataHora         {{DATETIME}} NOT NULL,
    Usuario          VARCHAR(255)                    -- user name, matched to tbUsuario by name
);

-- Inventory adjustments (signed quantities), one document code per count.
CREATE TABLE Ajuste (
    CodAjuste     INTEGER NOT NULL,
    DataAjuste    {{DATETIME}} NOT NULL,
    CodProduto    BIGINT NOT NULL,
    Lote          VARCHAR(50),
    DtVencimento  {{DATE}},
    QtdAjuste     INTEGER NOT NULL DEFAULT 0,
    Usuario       VARCHAR(255)
);

-- ---------------------------------------------------------------------------------------------
-- Outbound side of the warehouse (written by other modules, read by offered queries)
-- ---------------------------------------------------------------------------------------------

CREATE TABLE tbRota (
    cdRota  INTEGER NOT NULL PRIMARY KEY,
    nmRota  VARCHAR(255) NOT NULL
);

CREATE TABLE tbCliente (
    cdCliente  INTEGER NOT NULL PRIMARY KEY,
    nmCliente  VARCHAR(255) NOT NULL,
    cdRota     INTEGER REFERENCES tbRota (cdRota)
);

CREATE TABLE tbEstacaoCliente (                      -- clients served at a packing station
    cdEstacao  INTEGER NOT NULL,
    cdCliente  INTEGER NOT NULL REFERENCES tbCliente (cdCliente),
    Cor        INTEGER,                              -- colour 0x00BBGGRR
    PRIMARY KEY (cdEstacao, cdCliente)
);

CREATE TABLE tbTransportadoraCaminhao (
    cdCaminhao  INTEGER NOT NULL PRIMARY KEY,
    nmCaminhao  VARCHAR(255),
    Placa       VARCHAR(20)
);

CREATE TABLE tbTransportadoraMotorista (
    cdMotorista  INTEGER NOT NULL PRIMARY KEY,
    nmMotorista  VARCHAR(255)
);

CREATE TABLE tbCarga (                               -- a truck load of exits
    cdCarga        INTEGER NOT NULL PRIMARY KEY,
    cdCargaStatus  INTEGER,
    dtExpedicao    {{DATETIME}},
    cdRota         INTEGER REFERENCES tbRota (cdRota),
    cdCaminhao     INTEGER REFERENCES tbTransportadoraCaminhao (cdCaminhao),
    cdMotorista    INTEGER REFERENCES tbTransportadoraMotorista (cdMotorista),
    PesoCarga      NUMERIC(18,4),                    -- grams
    VolumeCarga    NUMERIC(18,4)                     -- cubic centimetres
);

CREATE TABLE tbSaidaStatus (
    cdSaidaStatus  INTEGER NOT NULL PRIMARY KEY,
    nmSaidaStatus  VARCHAR(255) NOT NULL
);

CREATE TABLE tbSaidaTipo (
    cdSaidaTipo  INTEGER NOT NULL PRIMARY KEY,       -- 2 = cross-docking
    nmSaidaTipo  VARCHAR(255) NOT NULL
);

CREATE TABLE tbSaida (                               -- outbound order
    cdSaida        BIGINT NOT NULL PRIMARY KEY,
    dtSaida        {{DATETIME}} NOT NULL,
    cdSaidaStatus  INTEGER NOT NULL REFERENCES tbSaidaStatus (cdSaidaStatus),
    cdSaidaTipo    INTEGER NOT NULL REFERENCES tbSaidaTipo (cdSaidaTipo),
    cdCliente      INTEGER NOT NULL REFERENCES tbCliente (cdCliente),
    cdCarga        INTEGER REFERENCES tbCarga (cdCarga),
    nrDocumento    VARCHAR(50)
);

CREATE INDEX ixSaidaData ON tbSaida (dtSaida);

CREATE TABLE tbSaidaProduto (                        -- order line
    cdSaida       BIGINT NOT NULL REFERENCES tbSaida (cdSaida),
    cdProduto     BIGINT NOT NULL REFERENCES tbProduto (cdProduto),
    qtSolicitada  INTEGER NOT NULL DEFAULT 0,
    qtAtendida    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cdSaida, cdProduto)
);

CREATE TABLE tbSaidaVolumeStatus (
    cdVolumeStatus  INTEGER NOT NULL PRIMARY KEY,
    NmVolumeStatus  VARCHAR(255) NOT NULL
);

CREATE TABLE tbCaixaTipo (                           -- 0 = the product's own closed box
    CdCaixaTipo  INTEGER NOT NULL PRIMARY KEY,
    NmCaixaTipo  VARCHAR(255) NOT NULL,
    Volume       INTEGER NOT NULL DEFAULT 0,
    Peso         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbSaidaVolume (
    cdVolume        BIGINT NOT NULL PRIMARY KEY,
    cdSaida         BIGINT NOT NULL REFERENCES tbSaida (cdSaida),
    nrVolume        INTEGER,
    cdVolumeStatus  INTEGER NOT NULL REFERENCES tbSaidaVolumeStatus (cdVolumeStatus),
    cdCaixaTipo     INTEGER NOT NULL REFERENCES tbCaixaTipo (CdCaixaTipo)
);

CREATE INDEX ixSaidaVolumeSaida ON tbSaidaVolume (cdSaida);

CREATE TABLE tbSaidaVolumeProduto (
    cdVolume      BIGINT NOT NULL REFERENCES tbSaidaVolume (cdVolume),
    cdProduto     BIGINT NOT NULL REFERENCES tbProduto (cdProduto),
    qtSolicitada  INTEGER NOT NULL DEFAULT 0,
    qtAtendida    INTEGER NOT NULL DEFAULT 0,
    qtEmbalagem   INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (cdVolume, cdProduto)
);

CREATE TABLE tbSaidaVolumeLote (
    cdVolume       BIGINT NOT NULL REFERENCES tbSaidaVolume (cdVolume),
    cdEstoqueTipo  INTEGER NOT NULL REFERENCES tbEstoqueTipo (cdEstoqueTipo),
    cdEndereco     INTEGER REFERENCES tbEndereco (cdEndereco),
    cdLote         INTEGER NOT NULL REFERENCES tbLote (cdLote),
    qtSolicitada   INTEGER NOT NULL DEFAULT 0,
    qtAtendida     INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixSaidaVolumeLoteVolume ON tbSaidaVolumeLote (cdVolume);
CREATE INDEX ixSaidaVolumeLoteLote ON tbSaidaVolumeLote (cdLote);

CREATE TABLE tbSaidaVolumeConferencia (
    cdVolume     BIGINT NOT NULL REFERENCES tbSaidaVolume (cdVolume),
    cdLote       INTEGER NOT NULL REFERENCES tbLote (cdLote),
    cdUsuario    INTEGER,
    qtConferida  INTEGER NOT NULL DEFAULT 0,
    DataHora     {{DATETIME}}
);

CREATE TABLE tbSaidaVolumeHistorico (                -- status history of a volume
    cdVolume        BIGINT NOT NULL REFERENCES tbSaidaVolume (cdVolume),
    CdVolumeStatus  INTEGER NOT NULL,
    cdUsuario       INTEGER,
    DataHora        {{DATETIME}} NOT NULL
);

CREATE INDEX ixSaidaVolumeHistoricoVolume ON tbSaidaVolumeHistorico (cdVolume, DataHora);
