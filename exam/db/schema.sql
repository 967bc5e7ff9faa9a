-- The database of the exam administration program (Data.KVO).
-- The build makes the shipped file from this text; "kvo-cli new-db" writes the
-- same. Dates are stored as text "yyyy-MM-dd", times as "HH:mm:ss".
PRAGMA user_version = 1;

CREATE TABLE Reg (
    ID INTEGER,
    报名批次名称 VARCHAR(255),
    序号 REAL,
    准考证号 TEXT,
    身份证号 TEXT,
    姓名 TEXT,
    性别 TEXT,
    会计基础 TEXT,
    财经法规与会计职业道德 TEXT,
    报名点名称 TEXT,
    考点编号 TEXT,
    考点名称 TEXT,
    考点地址 TEXT,
    考点教室 TEXT,
    座位号 TEXT,
    考试日期 TEXT,
    考试时间 TEXT,
    行政区划编号 VARCHAR(255),
    团体编号 VARCHAR(255),
    合格证书编号 TEXT,
    发证日期 DATE
);
CREATE INDEX Reg_ID ON Reg (ID);
CREATE INDEX Reg_批次 ON Reg (报名批次名称);
CREATE INDEX Reg_准考证号 ON Reg (准考证号);

CREATE TABLE Mark (
    ID INTEGER,
    成绩批次名称 VARCHAR(255),
    序号 REAL,
    证件 TEXT,
    准考证 TEXT,
    姓名 TEXT,
    科目 TEXT,
    成绩 REAL
);
CREATE INDEX Mark_ID ON Mark (ID);
CREATE INDEX Mark_准考证 ON Mark (准考证, 成绩批次名称);

CREATE TABLE Cent (
    考点编号 TEXT,
    考点名称 TEXT,
    地址 TEXT,
    试室数量 INTEGER
);

-- 停用座位: the seats that stay empty ("3,7,12-14"). A file of the first
-- version gets the column by ALTER TABLE, which writes it after the closing
-- line as below; a fresh file is written alike so that both read the same.
CREATE TABLE Room (
    考点编号 TEXT,
    考点名称 TEXT,
    地址 TEXT,
    试室号 TEXT,
    试室人数 INTEGER
, 停用座位 TEXT);

CREATE TABLE [Date] (
    考试日期 DATE,
    时段 INTEGER
);

CREATE TABLE [Sect] (
    时段 INTEGER,
    开始时间 TIME,
    单科结束时间 TIME,
    双科结束时间 TIME
);

CREATE TABLE [Time] (
    考试日期 DATE,
    时段 INTEGER,
    开始时间 TIME,
    单科结束时间 TIME,
    双科结束时间 TIME
);

CREATE TABLE Num (
    类型 TEXT,
    开始考号 TEXT,
    结束考号 TEXT
);

CREATE TABLE CertNum (
    开始编号 TEXT,
    结束编号 TEXT
);

CREATE TABLE CertPrt (
    类型 TEXT,
    姓名左边距 REAL, 姓名上边距 REAL,
    性别左边距 REAL, 性别上边距 REAL,
    身份证号左边距 REAL, 身份证号上边距 REAL,
    证书编号左边距 REAL, 证书编号上边距 REAL,
    考试年份左边距 REAL, 考试年份上边距 REAL,
    发证机关左边距 REAL, 发证机关上边距 REAL,
    发证年份左边距 REAL, 发证年份上边距 REAL,
    发证月份左边距 REAL, 发证月份上边距 REAL,
    发证日左边距 REAL, 发证日上边距 REAL,
    字体大小 REAL,
    页面大小 INTEGER
);

-- The current defaults of the columns whose default changes while the
-- program runs (the batch of the window activated last, the operator's codes).
CREATE TABLE KvoDefault (
    tbl TEXT NOT NULL,
    col TEXT NOT NULL,
    value,
    PRIMARY KEY (tbl, col)
);
INSERT INTO KvoDefault (tbl, col, value) VALUES
    ('Reg', '报名批次名称', NULL),
    ('Reg', '行政区划编号', NULL),
    ('Reg', '团体编号', NULL),
    ('Mark', '成绩批次名称', NULL);

-- Settings of the installation, one row each (the issuing authority
-- printed on certificates, "发证机关").
CREATE TABLE KvoSetting (
    name TEXT PRIMARY KEY,
    value TEXT
);
INSERT INTO KvoSetting (name, value) VALUES ('发证机关', '澄霁市财政局');

-- A row inserted without ID gets the next number after the largest one, so
-- that imported rows and the numbers of the add-rows command keep increasing
-- together; a column left out or null gets its current default. Rows with
-- nothing to fill (an import carries its IDs and the defaults itself) skip
-- the UPDATE: a null column counts only when its default is not null.
CREATE TRIGGER Reg_insert AFTER INSERT ON Reg
WHEN NEW.ID IS NULL
  OR (NEW.报名批次名称 IS NULL AND
      (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '报名批次名称') IS NOT NULL)
  OR (NEW.行政区划编号 IS NULL AND
      (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '行政区划编号') IS NOT NULL)
  OR (NEW.团体编号 IS NULL AND
      (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '团体编号') IS NOT NULL)
BEGIN
    UPDATE Reg SET
        ID = coalesce(NEW.ID, (SELECT coalesce(max(ID), 0) + 1 FROM Reg)),
        报名批次名称 = coalesce(NEW.报名批次名称,
            (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '报名批次名称')),
        行政区划编号 = coalesce(NEW.行政区划编号,
            (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '行政区划编号')),
        团体编号 = coalesce(NEW.团体编号,
            (SELECT value FROM KvoDefault WHERE tbl = 'Reg' AND col = '团体编号'))
    WHERE rowid = NEW.rowid;
END;

CREATE TRIGGER Mark_insert AFTER INSERT ON Mark
WHEN NEW.ID IS NULL
  OR (NEW.成绩批次名称 IS NULL AND
      (SELECT value FROM KvoDefault WHERE tbl = 'Mark' AND col = '成绩批次名称') IS NOT NULL)
BEGIN
    UPDATE Mark SET
        ID = coalesce(NEW.ID, (SELECT coalesce(max(ID), 0) + 1 FROM Mark)),
        成绩批次名称 = coalesce(NEW.成绩批次名称,
            (SELECT value FROM KvoDefault WHERE tbl = 'Mark' AND col = '成绩批次名称'))
    WHERE rowid = NEW.rowid;
END;

-- Registrations joined with their marks: one row per registration. Marks are
-- matched by exam number and by subject name (the second subject accepted with
-- "与" or "及"); they come from the registration's latest mark batch (the
-- batch of its most recent mark row), whose name is 成绩批次名称. A
-- registration without marks has an empty 成绩批次名称 and empty marks.
-- MarkRegKeyed carries the Reg row's key so that the program's row sets can
-- write Reg's columns (序号 and others) through the view.
CREATE VIEW MarkRegKeyed AS
SELECT
    r.准考证号, r.身份证号, r.姓名, r.性别,
    CASE WHEN r.会计基础 = '1' THEN '双科' ELSE '单科' END AS 报考类型,
    (SELECT max(m.成绩) FROM Mark m
        WHERE m.准考证 = r.准考证号 AND m.成绩批次名称 IS r.成绩批次名称
          AND m.科目 = '会计基础') AS 会计基础,
    (SELECT max(m.成绩) FROM Mark m
        WHERE m.准考证 = r.准考证号 AND m.成绩批次名称 IS r.成绩批次名称
          AND m.科目 IN ('财经法规与会计职业道德', '财经法规及会计职业道德')) AS 财经法规及会计职业道德,
    r.合格证书编号, r.发证日期, r.报名点名称, r.考点编号, r.考点名称, r.考点地址,
    r.考点教室, r.座位号, r.考试日期, r.考试时间, r.行政区划编号, r.团体编号,
    r.报名批次名称, r.成绩批次名称, r.序号,
    r.KvoKey
FROM (
    SELECT g.rowid AS KvoKey, g.*,
        (SELECT m.成绩批次名称 FROM Mark m
            WHERE m.准考证 = g.准考证号 AND g.准考证号 <> ''
            ORDER BY m.ID DESC, m.rowid DESC LIMIT 1) AS 成绩批次名称
    FROM Reg g
) r;

CREATE VIEW MarkReg AS
SELECT
    准考证号, 身份证号, 姓名, 性别, 报考类型, 会计基础, 财经法规及会计职业道德,
    合格证书编号, 发证日期, 报名点名称, 考点编号, 考点名称, 考点地址, 考点教室,
    座位号, 考试日期, 考试时间, 行政区划编号, 团体编号,
    报名批次名称, 成绩批次名称, 序号
FROM MarkRegKeyed;

-- 序号 written through the view lands in the registration's row. The view
-- row is found by the registration's own columns (SQL statements on the view
-- have no other key; the program's row sets use MarkRegKeyed's key).
CREATE TRIGGER MarkReg_update INSTEAD OF UPDATE OF 序号 ON MarkReg
BEGIN
    UPDATE Reg SET 序号 = NEW.序号
    WHERE 准考证号 IS OLD.准考证号 AND 身份证号 IS OLD.身份证号 AND 姓名 IS OLD.姓名
      AND 报名批次名称 IS OLD.报名批次名称 AND 序号 IS OLD.序号;
END;

INSERT INTO Num (类型, 开始考号, 结束考号) VALUES ('单科', NULL, NULL), ('双科', NULL, NULL);
INSERT INTO CertNum (开始编号, 结束编号) VALUES (NULL, NULL);
INSERT INTO CertPrt (类型) VALUES ('单科'), ('双科');
