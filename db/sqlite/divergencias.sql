-- Divergent lots kept by receipt (tbEntradaLoteDivergente, written by the closing): a
-- closed receipt whose invoiced or tallied lots change afterwards, whatever changes them
-- (a lot renamed, rows written by another system), and a receipt that closes or is
-- inserted closed, are marked pending; the report compares a pending receipt's lots from
-- its rows, and the next closing of it writes them again. Safe to run again.

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntrada
AFTER INSERT ON tbEntrada
FOR EACH ROW
WHEN NEW.cdEntradaStatus = 2
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada) VALUES (NEW.cdEntrada);
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaStatusEntrada
AFTER UPDATE OF cdEntradaStatus ON tbEntrada
FOR EACH ROW
WHEN OLD.cdEntradaStatus IS NOT NEW.cdEntradaStatus
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada) VALUES (NEW.cdEntrada);
END;

-- A lot renamed (or moved to another product) changes the key of every tally of it.
CREATE TRIGGER IF NOT EXISTS DivergenciaRenomearLote
AFTER UPDATE OF nmLote, cdProduto ON tbLote
FOR EACH ROW
WHEN OLD.nmLote IS NOT NEW.nmLote OR OLD.cdProduto IS NOT NEW.cdProduto
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada
      FROM tbEntrada e
     WHERE e.cdEntradaStatus = 2
       AND e.cdEntrada IN (SELECT cdEntrada FROM tbEntradaLote WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaLote WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaSegregado WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaSegregado WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaDevolucao WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaDevolucao WHERE cdLote = NEW.cdLote);
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaProdutoLote
AFTER INSERT ON tbEntradaProdutoLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaProdutoLote
AFTER UPDATE OF cdEntrada, cdProduto, nmLote, qtNotaFiscal ON tbEntradaProdutoLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaProdutoLote
AFTER DELETE ON tbEntradaProdutoLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaLote
AFTER INSERT ON tbEntradaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaLote
AFTER UPDATE OF cdEntrada, cdLote, qtEntrada ON tbEntradaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaLote
AFTER DELETE ON tbEntradaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaConferenciaLote
AFTER INSERT ON tbEntradaConferenciaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaConferenciaLote
AFTER UPDATE OF cdEntrada, cdLote, qtEntrada ON tbEntradaConferenciaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaConferenciaLote
AFTER DELETE ON tbEntradaConferenciaLote
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaSegregado
AFTER INSERT ON tbEntradaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaSegregado
AFTER UPDATE OF cdEntrada, cdLote, qtSegregada ON tbEntradaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaSegregado
AFTER DELETE ON tbEntradaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaConferenciaSegregado
AFTER INSERT ON tbEntradaConferenciaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaConferenciaSegregado
AFTER UPDATE OF cdEntrada, cdLote, qtSegregada ON tbEntradaConferenciaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaConferenciaSegregado
AFTER DELETE ON tbEntradaConferenciaSegregado
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaDevolucao
AFTER INSERT ON tbEntradaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaDevolucao
AFTER UPDATE OF cdEntrada, cdLote, qtDevolvida ON tbEntradaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaDevolucao
AFTER DELETE ON tbEntradaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntradaConferenciaDevolucao
AFTER INSERT ON tbEntradaConferenciaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = NEW.cdEntrada AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaMudarEntradaConferenciaDevolucao
AFTER UPDATE OF cdEntrada, cdLote, qtDevolvida ON tbEntradaConferenciaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada IN (OLD.cdEntrada, NEW.cdEntrada) AND e.cdEntradaStatus = 2;
END;

CREATE TRIGGER IF NOT EXISTS DivergenciaExcluirEntradaConferenciaDevolucao
AFTER DELETE ON tbEntradaConferenciaDevolucao
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada = OLD.cdEntrada AND e.cdEntradaStatus = 2;
END;
