-- Database routines of the SQLite engine.
--
-- RegistrarChegadaCarga: when the parameter EntGerarRegCargaAutomatico is '1', a receipt
-- inserted by the ERP integration gets its truck arrival stamped at once with the local date
-- ('yyyy-MM-dd') and time ('HH:mm:ss'), so the check-in can start without registering it.
-- A receipt inserted with an arrival already filled keeps it.
--
-- The integration-return procedure has no SQLite counterpart: SQLite has no procedures, and
-- the work it stands for belongs to the ERP.

CREATE TRIGGER RegistrarChegadaCarga
AFTER INSERT ON tbEntrada
FOR EACH ROW
WHEN NEW.DtChegadaCarga IS NULL
 AND (SELECT TRIM(par.vlParametro)
        FROM tbParametro par
       WHERE par.nmParametro = 'EntGerarRegCargaAutomatico') = '1'
BEGIN
    UPDATE tbEntrada
       SET DtChegadaCarga = strftime('%Y-%m-%d', 'now', 'localtime'),
           HrChegadaCarga = strftime('%H:%M:%S', 'now', 'localtime')
     WHERE cdEntrada = NEW.cdEntrada;
END;
