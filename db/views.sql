-- Views of the warehouse database, portable between SQLite and PostgreSQL.

-- Product with its manufacturer, control type, picking address and sector, and main barcode.
-- Texts that searches match with LIKE (nmEndereco, nmEAN, nmEnderecoSetor) are '' rather than
-- null, so a product without picking address or barcode is still found by a "%" pattern.
-- The two minimum-validity dates are the database's today plus the months of
-- ValidadeMinimaEntrada / ValidadeMinimaSaida (the last day of the month when that day does not
-- exist there); no months, no date. The check-in derives the same dates from the program's
-- clock, which is aligned with the server's.
CREATE VIEW vwProduto AS
SELECT
    prd.cdProduto,
    prd.nmProduto,
    prd.Embalagem,
    prd.Altura,
    prd.Largura,
    prd.Comprimento,
    prd.Volume,
    prd.Peso,
    prd.Liquido,
    prd.EstoqueMinimo,
    prd.EstoqueMaximo,
    prd.ValidadeMinimaEntrada,
    prd.ValidadeMinimaSaida,
    prd.cdFabricante,
    COALESCE(fab.nmFabricante, '') AS nmFabricante,
    prd.cdProdutoControle,
    COALESCE(ctl.nmProdutoControle, '') AS nmProdutoControle,
    prd.cdEndereco,
    COALESCE(ende.nmEndereco, '') AS nmEndereco,
    COALESCE(ende.cdEnderecoSetor, 0) AS cdEnderecoSetor,
    COALESCE(setr.nmEnderecoSetor, '') AS nmEnderecoSetor,
    COALESCE((SELECT MIN(ean.nmEAN)
                FROM tbProdutoEAN ean
               WHERE ean.cdProduto = prd.cdProduto
                 AND ean.Principal = 1), '') AS nmEAN,
    {{HOJE_MAIS_MESES(prd.ValidadeMinimaEntrada)}} AS dtValidadeMinimaEntrada,
    {{HOJE_MAIS_MESES(prd.ValidadeMinimaSaida)}} AS dtValidadeMinimaSaida,
    COALESCE(setr.ControlSNGPC, 0) AS ControlSNGPC
FROM tbProduto prd
LEFT JOIN tbFabricante fab ON fab.cdFabricante = prd.cdFabricante
LEFT JOIN tbProdutoControle ctl ON ctl.cdProdutoControle = prd.cdProdutoControle
LEFT JOIN tbEndereco ende ON ende.cdEndereco = prd.cdEndereco
LEFT JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor;

-- Storage address with its street, sector (and the sector's control type) and address type.
CREATE VIEW vEndereco AS
SELECT
    ende.cdEndereco,
    ende.nmEndereco,
    ende.cdEnderecoRua,
    COALESCE(rua.nmEnderecoRua, '') AS nmEnderecoRua,
    ende.cdEnderecoSetor,
    COALESCE(setr.nmEnderecoSetor, '') AS nmEnderecoSetor,
    setr.cdProdutoControle,
    COALESCE(ctl.nmProdutoControle, '') AS nmProdutoControle,
    ende.cdEnderecoTipo,
    COALESCE(tpe.NmEnderecoTipo, '') AS nmEnderecoTipo,
    ende.Volume,
    ende.Status
FROM tbEndereco ende
LEFT JOIN tbEnderecoRua rua ON rua.cdEnderecoRua = ende.cdEnderecoRua
LEFT JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor
LEFT JOIN tbProdutoControle ctl ON ctl.cdProdutoControle = setr.cdProdutoControle
LEFT JOIN tbEnderecoTipo tpe ON tpe.CdEnderecoTipo = ende.cdEnderecoTipo;

-- Lots of closed receipts whose received quantity differs from the invoice. A lot is matched
-- between the invoice and the tally by its number; the received quantity is everything tallied
-- for it (counted, segregated and returned). Invoiced lots nobody tallied and tallied lots
-- missing from the invoice both count as divergent. Open receipts are left out: their working
-- tally is not a final count yet.
CREATE VIEW vwEntradaLotesDivergentes AS
SELECT
    lts.cdEntrada,
    ent.dtEntrada,
    ent.nrNotaFiscal,
    ent.dtNotaFiscal,
    ent.cdEntradaStatus,
    ent.cdEntradaTipo,
    tpo.nmEntradaTipo,
    ent.cdFornecedor,
    COALESCE(frn.nmFornecedor, '') AS nmFornecedor,
    lts.cdProduto,
    prd.nmProduto,
    prd.cdEndereco,
    prd.nmEndereco,
    lts.nmLote,
    lts.qtNotaFiscal,
    lts.qtRecebida
FROM (
    -- Lot names match ignoring letter case, as every other lot match does: a
    -- lot invoiced "cd2605" and counted "CD2605" is one lot. It shows under
    -- the invoice's spelling (the counted one when it was not invoiced).
{{SQLITE}}
    -- SQLite carries a filter on the receipt into the parts of a UNION ALL
    -- but not through a grouping: the keys are gathered with UNION ALL, each
    -- part leaving out the keys an earlier part already gave, and every sum
    -- is read by receipt straight from its table's index.
    SELECT chv.cdEntrada,
           chv.cdProduto,
           COALESCE((SELECT MIN(epl.nmLote)
                       FROM tbEntradaProdutoLote epl
                      WHERE epl.cdEntrada = chv.cdEntrada
                        AND epl.cdProduto = chv.cdProduto
                        AND UPPER(epl.nmLote) = chv.chLote),
                    (SELECT MIN(ll.nmLote)
                       FROM tbLote ll
                      WHERE ll.cdProduto = chv.cdProduto
                        AND ll.nmLoteMaiusculo = chv.chLote)) AS nmLote,
           COALESCE((SELECT SUM(epl.qtNotaFiscal)
                       FROM tbEntradaProdutoLote epl
                      WHERE epl.cdEntrada = chv.cdEntrada
                        AND epl.cdProduto = chv.cdProduto
                        AND UPPER(epl.nmLote) = chv.chLote), 0) AS qtNotaFiscal,
           -- Everything tallied for the lot: counted, segregated and returned.
           COALESCE((SELECT SUM(c.qtEntrada)
                         FROM tbLote l
                         JOIN tbEntradaLote c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0)
           + COALESCE((SELECT SUM(c.qtEntrada)
                         FROM tbLote l
                         JOIN tbEntradaConferenciaLote c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0)
           + COALESCE((SELECT SUM(c.qtSegregada)
                         FROM tbLote l
                         JOIN tbEntradaSegregado c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0)
           + COALESCE((SELECT SUM(c.qtSegregada)
                         FROM tbLote l
                         JOIN tbEntradaConferenciaSegregado c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0)
           + COALESCE((SELECT SUM(c.qtDevolvida)
                         FROM tbLote l
                         JOIN tbEntradaDevolucao c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0)
           + COALESCE((SELECT SUM(c.qtDevolvida)
                         FROM tbLote l
                         JOIN tbEntradaConferenciaDevolucao c ON c.cdEntrada = chv.cdEntrada AND c.cdLote = l.cdLote
                        WHERE l.cdProduto = chv.cdProduto
                          AND l.nmLoteMaiusculo = chv.chLote), 0) AS qtRecebida
      FROM (SELECT DISTINCT epl.cdEntrada, epl.cdProduto, UPPER(epl.nmLote) AS chLote
              FROM tbEntradaProdutoLote epl
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaLote c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaConferenciaLote c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaSegregado c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaConferenciaSegregado c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaSegregado x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaDevolucao c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaSegregado x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaSegregado x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
            UNION ALL
            SELECT DISTINCT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo
              FROM tbEntradaConferenciaDevolucao c JOIN tbLote l ON l.cdLote = c.cdLote
             WHERE NOT EXISTS (SELECT 1 FROM tbEntradaProdutoLote x
                                WHERE x.cdEntrada = c.cdEntrada AND x.cdProduto = l.cdProduto
                                  AND UPPER(x.nmLote) = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaLote x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaSegregado x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaConferenciaSegregado x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
               AND NOT EXISTS (SELECT 1 FROM tbLote lx JOIN tbEntradaDevolucao x ON x.cdEntrada = c.cdEntrada AND x.cdLote = lx.cdLote
                                WHERE lx.cdProduto = l.cdProduto AND lx.nmLoteMaiusculo = l.nmLoteMaiusculo)
           ) chv
{{/SQLITE}}
{{POSTGRESQL}}
    -- The invoiced and the tallied rows are summed together per receipt,
    -- product and lot; the server carries a filter on the receipt into each part.
    SELECT k.cdEntrada,
           k.cdProduto,
           COALESCE(MIN(k.nmLoteNota),
                    (SELECT MIN(ll.nmLote)
                       FROM tbLote ll
                      WHERE ll.cdProduto = k.cdProduto
                        AND ll.nmLoteMaiusculo = k.chLote)) AS nmLote,
           COALESCE(SUM(k.qtNota), 0) AS qtNotaFiscal,
           COALESCE(SUM(k.qtTally), 0) AS qtRecebida
      FROM (SELECT epl.cdEntrada, epl.cdProduto, UPPER(epl.nmLote) AS chLote, epl.nmLote AS nmLoteNota,
                   epl.qtNotaFiscal AS qtNota, CAST(NULL AS INTEGER) AS qtTally
              FROM tbEntradaProdutoLote epl
            UNION ALL
            SELECT q.cdEntrada, lq.cdProduto, lq.nmLoteMaiusculo, NULL, NULL, q.qt
              FROM (SELECT c.cdEntrada, c.cdLote, c.qtEntrada AS qt FROM tbEntradaLote c
                    UNION ALL
                    SELECT c.cdEntrada, c.cdLote, c.qtEntrada FROM tbEntradaConferenciaLote c
                    UNION ALL
                    SELECT c.cdEntrada, c.cdLote, c.qtSegregada FROM tbEntradaSegregado c
                    UNION ALL
                    SELECT c.cdEntrada, c.cdLote, c.qtSegregada FROM tbEntradaConferenciaSegregado c
                    UNION ALL
                    SELECT c.cdEntrada, c.cdLote, c.qtDevolvida FROM tbEntradaDevolucao c
                    UNION ALL
                    SELECT c.cdEntrada, c.cdLote, c.qtDevolvida FROM tbEntradaConferenciaDevolucao c
                   ) q
              JOIN tbLote lq ON lq.cdLote = q.cdLote
           ) k
     GROUP BY k.cdEntrada, k.cdProduto, k.chLote
{{/POSTGRESQL}}
) lts
JOIN tbEntrada ent ON ent.cdEntrada = lts.cdEntrada
JOIN tbEntradaTipo tpo ON tpo.cdEntradaTipo = ent.cdEntradaTipo
LEFT JOIN tbFornecedor frn ON frn.cdFornecedor = ent.cdFornecedor
JOIN vwProduto prd ON prd.cdProduto = lts.cdProduto
WHERE ent.cdEntradaStatus = 2
  AND lts.qtNotaFiscal <> lts.qtRecebida;

-- Stock of every lot in every stock state, as exported to the ERP. The waiting area is shown
-- under its pseudo-address; states without an address carry code 0 and an empty name.
CREATE VIEW vEstoqueExporta AS
SELECT
    stk.cdEstoqueTipo AS CdEstoqueTipo,
    tpe.nmEstoqueTipo AS NmEstoqueTipo,
    prd.cdProduto AS CdProduto,
    prd.nmProduto AS NmProduto,
    prd.cdEnderecoSetor AS CdEnderecoSetor,
    prd.nmEnderecoSetor AS NmEnderecoSetor,
    prd.nmEndereco AS NmPicking,
    lt.cdLote AS CdLote,
    lt.nmLote AS NmLote,
    lt.dtFabricacao AS DtFabricacao,
    lt.dtVencimento AS DtVencimento,
    stk.cdEndereco AS CdEndereco,
    COALESCE(ende.nmEndereco, '') AS NmEndereco,
    stk.cdSegregadoMotivo AS CdSegregadoMotivo,
    stk.qtLote AS QtLote
FROM (
    SELECT 1 AS cdEstoqueTipo, e.cdLote,
           COALESCE((SELECT w.cdEndereco FROM tbEndereco w WHERE w.nmEndereco = '99999999'), 0) AS cdEndereco,
           0 AS cdSegregadoMotivo, e.qtLote
      FROM tbEstoqueEspera e
    UNION ALL
    SELECT 2, c.cdLote, 0, 0, c.qtLote FROM tbEstoqueCrossDocking c
    UNION ALL
    SELECT 3, s.cdLote, 0, s.cdSegregadoMotivo, s.qtLote FROM tbEstoqueSegregado s
    UNION ALL
    SELECT 4, p.cdLote, p.cdEndereco, 0, p.qtLote FROM tbEstoqueProducao p
    UNION ALL
    SELECT 5, x.cdLote, 0, 0, x.qtLote FROM tbEstoqueExpedicao x
) stk
JOIN tbLote lt ON lt.cdLote = stk.cdLote
JOIN vwProduto prd ON prd.cdProduto = lt.cdProduto
JOIN tbEstoqueTipo tpe ON tpe.cdEstoqueTipo = stk.cdEstoqueTipo
LEFT JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco;
