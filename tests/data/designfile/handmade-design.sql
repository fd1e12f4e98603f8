-- A design file written by hand, column by column as the format gives them:
-- LabelSetting (23 columns, one row) and LabelDesign (14 columns, one row per object).
-- Declared types: BOOLEAN yes/no, SMALLINT 16-bit, INTEGER 32-bit, FLOAT single,
-- VARCHAR(n) text, LONGTEXT memo, BLOB long binary.
CREATE TABLE "LabelSetting" (
    "이름" VARCHAR(50),
    "방향" BOOLEAN,
    "형식" SMALLINT,
    "PageWidth" FLOAT,
    "PageHeight" FLOAT,
    "LeftMargin" FLOAT,
    "TopMargin" FLOAT,
    "Cols" SMALLINT,
    "Rows" SMALLINT,
    "Width" FLOAT,
    "Height" FLOAT,
    "HPitch" FLOAT,
    "VPitch" FLOAT,
    "Shape" SMALLINT,
    "EWidth" FLOAT,
    "EHeight" FLOAT,
    "DataUsed" BOOLEAN,
    "DataDBPath" VARCHAR(255),
    "DataTblName" VARCHAR(255),
    "BGPic" BLOB,
    "DBConnectStr" VARCHAR(255),
    "DataFilter" VARCHAR(100),
    "DBType" SMALLINT
);
CREATE TABLE "LabelDesign" (
    "Type" SMALLINT,
    "Top" FLOAT,
    "Left" FLOAT,
    "Width" FLOAT,
    "Height" FLOAT,
    "ColorB" INTEGER,
    "ColorF" INTEGER,
    "Cont" LONGTEXT,
    "Pic" BLOB,
    "Tag" SMALLINT,
    "Tag2" FLOAT,
    "Tag3" FLOAT,
    "Tag4" FLOAT,
    "Selected" BOOLEAN
);
INSERT INTO "LabelSetting" VALUES (
    '3112        주소 라벨 8칸', 1, 1, 297, 210, 4.5, 8.25, 4, 2, 70, 99.1, 2.5, 0.75, 1, 1.5, 2.25,
    1, '/home/user/주소록.adb', 'DATA1', NULL, '', '[이름] LIKE ''김*''', 1);
INSERT INTO "LabelDesign" VALUES (1, 150, 300, 2400, 600, 16777215, 0,
    '0{&바탕체,12,0,0,0}홍길동 {#이름}', NULL, 90, 1, 2, NULL, NULL);
-- A 2 x 2 Windows bitmap: red and green on top, blue below.
INSERT INTO "LabelDesign" VALUES (2, 900, 300, 1440, 1440, 16777215, 0, '',
    X'424D460000000000000036000000280000000200000002000000010018000000000010000000130B0000130B00000000000000000000FF0000FF000000000000FF00FF000000',
    2, 0, 0, NULL, NULL);
INSERT INTO "LabelDesign" VALUES (5, 100, 2000, 800, 500, 65535, 255, '20', NULL, 2, 3, 2, NULL, NULL);
INSERT INTO "LabelDesign" VALUES (7, 2500, 0, 3000, 0, 16777215, 16711680, '', NULL, 2, 1, 0, NULL, NULL);
