-- The database of the exam administration program on a PostgreSQL server:
-- the same tables, columns, defaults and views as Data.KVO (schema.sql), in
-- the server's own words. "kvo-cli --db URL init" runs it on an empty
-- database. Dates and times are stored as the same texts as in the file
-- ("yyyy-MM-dd", "HH:mm:ss"); whole numbers are bigint, other numbers double
-- precision, as the file's INTEGER and REAL.

-- The file's DATE and TIME columns are the text domains kvo_date and
-- kvo_time, so that the program reads them as dates and times as it does
-- there. Every table ends in kvo_key, the row's key for the program's row
-- sets (the file's rowid, which statements may name: SqlDialect); the
-- program never shows it, and a statement that lists no columns of a table
-- fills every column but this one.
CREATE DOMAIN kvo_date AS text;
CREATE DOMAIN kvo_time AS text;

-- Names compared without regard to case, as the file compares its names.
CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

-- The objects of the schema as the file lists them in sqlite_master (the
-- program's statements name it so): type, name and table. Their definitions
-- are the server's own and not given.
CREATE VIEW kvo_master AS
SELECT CASE c.relkind WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' ELSE 'table' END AS type,
       c.relname::text COLLATE nocase AS name,
       coalesce(t.relname, c.relname)::text COLLATE nocase AS tbl_name,
       NULL::text AS sql,
       c.oid::bigint AS kvo_key
FROM pg_class c
LEFT JOIN pg_index i ON i.indexrelid = c.oid
LEFT JOIN pg_class t ON t.oid = i.indrelid
WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p', 'v', 'i')
UNION ALL
SELECT 'trigger', g.tgname::text COLLATE nocase, r.relname::text COLLATE nocase, NULL, g.oid::bigint
FROM pg_trigger g JOIN pg_class r ON r.oid = g.tgrelid
WHERE NOT g.tgisinternal AND r.relnamespace = to_regnamespace(current_schema());

-- The program's text order (Pinyin on the file, exam/db/TextOrder.h): ICU's
-- Chinese collation by pinyin, a run of digits by its value; different texts
-- never compare equal (deterministic).
CREATE COLLATION kvo_pinyin (provider = icu, locale = 'zh-u-co-pinyin-kn-true');

CREATE TABLE reg (
    id bigint,
    报名批次名称 text,
    序号 double precision,
    准考证号 text,
    身份证号 text,
    姓名 text,
    性别 text,
    会计基础 text,
    财经法规与会计职业道德 text,
    报名点名称 text,
    考点编号 text,
    考点名称 text,
    考点地址 text,
    考点教室 text,
    座位号 text,
    考试日期 text,
    考试时间 text,
    行政区划编号 text,
    团体编号 text,
    合格证书编号 text,
    发证日期 kvo_date,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
) WITH (fillfactor = 80);  -- room in each page for rows rewritten by numbering and arrangement
CREATE INDEX reg_id ON reg (id);
CREATE INDEX reg_批次 ON reg (报名批次名称);
CREATE INDEX reg_准考证号 ON reg (准考证号);

CREATE TABLE mark (
    id bigint,
    成绩批次名称 text,
    序号 double precision,
    证件 text,
    准考证 text,
    姓名 text,
    科目 text,
    成绩 double precision,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE INDEX mark_id ON mark (id);
CREATE INDEX mark_准考证 ON mark (准考证, 成绩批次名称);

CREATE TABLE cent (
    考点编号 text,
    考点名称 text,
    地址 text,
    试室数量 bigint,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE room (
    考点编号 text,
    考点名称 text,
    地址 text,
    试室号 text,
    试室人数 bigint,
    停用座位 text,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE "date" (
    考试日期 kvo_date,
    时段 bigint,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE sect (
    时段 bigint,
    开始时间 kvo_time,
    单科结束时间 kvo_time,
    双科结束时间 kvo_time,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE "time" (
    考试日期 kvo_date,
    时段 bigint,
    开始时间 kvo_time,
    单科结束时间 kvo_time,
    双科结束时间 kvo_time,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE num (
    类型 text,
    开始考号 text,
    结束考号 text,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE certnum (
    开始编号 text,
    结束编号 text,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE certprt (
    类型 text,
    姓名左边距 double precision, 姓名上边距 double precision,
    性别左边距 double precision, 性别上边距 double precision,
    身份证号左边距 double precision, 身份证号上边距 double precision,
    证书编号左边距 double precision, 证书编号上边距 double precision,
    考试年份左边距 double precision, 考试年份上边距 double precision,
    发证机关左边距 double precision, 发证机关上边距 double precision,
    发证年份左边距 double precision, 发证年份上边距 double precision,
    发证月份左边距 double precision, 发证月份上边距 double precision,
    发证日左边距 double precision, 发证日上边距 double precision,
    字体大小 double precision,
    页面大小 bigint,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

-- The current defaults of the columns whose default changes while the
-- program runs.
CREATE TABLE kvodefault (
    tbl text NOT NULL,
    col text NOT NULL,
    value text,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
    PRIMARY KEY (tbl, col)
);
INSERT INTO kvodefault (tbl, col, value) VALUES
    ('Reg', '报名批次名称', NULL),
    ('Reg', '行政区划编号', NULL),
    ('Reg', '团体编号', NULL),
    ('Mark', '成绩批次名称', NULL);

CREATE TABLE kvosetting (
    name text PRIMARY KEY,
    value text,
    kvo_key bigint GENERATED ALWAYS AS IDENTITY UNIQUE
);
INSERT INTO kvosetting (name, value) VALUES ('发证机关', '澄霁市财政局');

-- A row inserted without ID gets the next number after the largest one; a
-- column left out or null gets its current default. Numbers are never
-- handed out twice, also when several desks insert at the same moment.
CREATE FUNCTION reg_insert() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.id IS NULL THEN
        -- Desks inserting at once take turns until the first commits, so
        -- that the next number sees the rows of the one before.
        PERFORM pg_advisory_xact_lock(hashtext('reg.id'));
        NEW.id := (SELECT coalesce(max(id), 0) + 1 FROM reg);
    END IF;
    NEW.报名批次名称 := coalesce(NEW.报名批次名称,
        (SELECT value FROM kvodefault WHERE tbl = 'Reg' AND col = '报名批次名称'));
    NEW.行政区划编号 := coalesce(NEW.行政区划编号,
        (SELECT value FROM kvodefault WHERE tbl = 'Reg' AND col = '行政区划编号'));
    NEW.团体编号 := coalesce(NEW.团体编号,
        (SELECT value FROM kvodefault WHERE tbl = 'Reg' AND col = '团体编号'));
    RETURN NEW;
END $$;
-- Rows that carry their ID and defaults (an import, a copy) leave the
-- trigger nothing to do: it does not run for them.
CREATE TRIGGER reg_insert BEFORE INSERT ON reg FOR EACH ROW
    WHEN (NEW.id IS NULL OR NEW.报名批次名称 IS NULL OR NEW.行政区划编号 IS NULL OR NEW.团体编号 IS NULL)
    EXECUTE FUNCTION reg_insert();

CREATE FUNCTION mark_insert() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.id IS NULL THEN
        -- Desks inserting at once take turns until the first commits, so
        -- that the next number sees the rows of the one before.
        PERFORM pg_advisory_xact_lock(hashtext('mark.id'));
        NEW.id := (SELECT coalesce(max(id), 0) + 1 FROM mark);
    END IF;
    NEW.成绩批次名称 := coalesce(NEW.成绩批次名称,
        (SELECT value FROM kvodefault WHERE tbl = 'Mark' AND col = '成绩批次名称'));
    RETURN NEW;
END $$;
CREATE TRIGGER mark_insert BEFORE INSERT ON mark FOR EACH ROW
    WHEN (NEW.id IS NULL OR NEW.成绩批次名称 IS NULL)
    EXECUTE FUNCTION mark_insert();

-- format(value, pattern) of the program's statements over the stored date
-- and time texts: yyyy, yy, m, mm, d, dd, h, hh, n, nn, s, ss ("mm" right
-- after "hh" means minutes); a value that is no date or time comes back as
-- it is.
CREATE FUNCTION kvo_format(stored text, pattern text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d date;
    t time := '00:00:00';
    p text := lower(coalesce(pattern, ''));
    result text := '';
    i int := 1;
    n int;
    c text;
    v int;
    y int;
    after_hour boolean := false;
BEGIN
    IF stored IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        IF stored ~ '^\d{4}-\d{2}-\d{2}$' THEN
            d := stored::date;
        ELSIF stored ~ '^\d{2}:\d{2}:\d{2}$' AND left(stored, 2) < '24' THEN
            t := stored::time;
        ELSIF stored ~ '^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$' AND substr(stored, 12, 2) < '24' THEN
            d := left(stored, 10)::date;
            t := right(stored, 8)::time;
        ELSE
            RETURN stored;
        END IF;
    EXCEPTION WHEN others THEN
        RETURN stored;
    END;
    y := coalesce(extract(year FROM d)::int, 0);
    WHILE i <= length(p) LOOP
        c := substr(p, i, 1);
        n := 1;
        WHILE i + n <= length(p) AND substr(p, i + n, 1) = c LOOP
            n := n + 1;
        END LOOP;
        IF c = 'y' THEN
            result := result || CASE WHEN n >= 4 THEN y::text ELSE lpad((y % 100)::text, 2, '0') END;
            after_hour := false;
        ELSIF c IN ('m', 'd', 'h', 'n', 's') THEN
            v := CASE
                WHEN c = 'm' AND after_hour THEN extract(minute FROM t)::int
                WHEN c = 'm' THEN coalesce(extract(month FROM d)::int, 0)
                WHEN c = 'd' THEN coalesce(extract(day FROM d)::int, 0)
                WHEN c = 'h' THEN extract(hour FROM t)::int
                WHEN c = 'n' THEN extract(minute FROM t)::int
                ELSE floor(extract(second FROM t))::int
            END;
            result := result || CASE WHEN n >= 2 THEN lpad(v::text, 2, '0') ELSE v::text END;
            IF c = 'h' THEN
                after_hour := true;
            ELSIF c IN ('d', 's') THEN
                after_hour := false;
            END IF;
        ELSE
            result := result || substr(pattern, i, n);
        END IF;
        i := i + n;
    END LOOP;
    RETURN result;
END $$;

-- random() of the program's statements: a whole number as the file's
-- random() gives, whose low bits are as random as its high ones.
CREATE FUNCTION kvo_random() RETURNS bigint LANGUAGE sql VOLATILE AS $$
    SELECT (floor(random() * 2147483648)::bigint << 31) | floor(random() * 2147483648)::bigint
$$;

-- The latest mark batch of an exam number (the batch of its most recent
-- mark row); null for none.
CREATE FUNCTION kvo_mark_batch(exam text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT m.成绩批次名称 FROM mark m
    WHERE m.准考证 = exam AND exam <> ''
    ORDER BY m.id DESC, m.ctid DESC LIMIT 1
$$;

-- Registrations joined with their marks, as in the file: one row per
-- registration, marks from its latest mark batch. markregkeyed carries the
-- registration's key and row version for the program's row sets; it reads
-- from reg alone, so that the server itself tells which of its columns are
-- reg's own (writable) and which are computed.
CREATE VIEW markregkeyed AS
SELECT
    g.准考证号, g.身份证号, g.姓名, g.性别,
    CASE WHEN g.会计基础 = '1' THEN '双科' ELSE '单科' END AS 报考类型,
    (SELECT max(m.成绩) FROM mark m
        WHERE m.准考证 = g.准考证号 AND m.成绩批次名称 IS NOT DISTINCT FROM kvo_mark_batch(g.准考证号)
          AND m.科目 = '会计基础') AS 会计基础,
    (SELECT max(m.成绩) FROM mark m
        WHERE m.准考证 = g.准考证号 AND m.成绩批次名称 IS NOT DISTINCT FROM kvo_mark_batch(g.准考证号)
          AND m.科目 IN ('财经法规与会计职业道德', '财经法规及会计职业道德')) AS 财经法规及会计职业道德,
    g.合格证书编号, g.发证日期, g.报名点名称, g.考点编号, g.考点名称, g.考点地址,
    g.考点教室, g.座位号, g.考试日期, g.考试时间, g.行政区划编号, g.团体编号,
    g.报名批次名称, kvo_mark_batch(g.准考证号) AS 成绩批次名称, g.序号,
    g.kvo_key, g.xmin AS kvo_version
FROM reg g;

CREATE VIEW markreg AS
SELECT
    准考证号, 身份证号, 姓名, 性别, 报考类型, 会计基础, 财经法规及会计职业道德,
    合格证书编号, 发证日期, 报名点名称, 考点编号, 考点名称, 考点地址, 考点教室,
    座位号, 考试日期, 考试时间, 行政区划编号, 团体编号,
    报名批次名称, 成绩批次名称, 序号
FROM markregkeyed;

-- 序号 written through the view lands in the registration's row; any other
-- column of the view cannot be written.
CREATE FUNCTION markreg_update() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    rest markreg := NEW;
BEGIN
    rest.序号 := OLD.序号;
    IF rest IS DISTINCT FROM OLD THEN
        RAISE EXCEPTION '查询 MarkReg 中只能修改序号';
    END IF;
    UPDATE reg SET 序号 = NEW.序号
    WHERE 准考证号 IS NOT DISTINCT FROM OLD.准考证号 AND 身份证号 IS NOT DISTINCT FROM OLD.身份证号
      AND 姓名 IS NOT DISTINCT FROM OLD.姓名 AND 报名批次名称 IS NOT DISTINCT FROM OLD.报名批次名称
      AND 序号 IS NOT DISTINCT FROM OLD.序号;
    RETURN NEW;
END $$;
CREATE TRIGGER markreg_update INSTEAD OF UPDATE ON markreg FOR EACH ROW EXECUTE FUNCTION markreg_update();

INSERT INTO num (类型, 开始考号, 结束考号) VALUES ('单科', NULL, NULL), ('双科', NULL, NULL);
INSERT INTO certnum (开始编号, 结束编号) VALUES (NULL, NULL);
INSERT INTO certprt (类型) VALUES ('单科'), ('双科');
