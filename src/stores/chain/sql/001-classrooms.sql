-- The chain's tables: every classroom's runs, their answers, its roster and its teacher's changes,
-- each row naming the classroom it came from, and how far each classroom's sync has come.

CREATE SCHEMA gaisan;

CREATE TABLE gaisan.schema_migrations (
    version integer PRIMARY KEY,
    name text NOT NULL,
    applied_at timestamptz NOT NULL DEFAULT now()
);

-- A classroom of the chain and the database role it syncs through; a classroom synced by the
-- database's owner needs none.
CREATE TABLE gaisan.classrooms (
    name text PRIMARY KEY CHECK (name <> ''),
    writer name UNIQUE
);

-- The roster as the classroom's last sync found it.
CREATE TABLE gaisan.students (
    classroom text NOT NULL,
    student smallint NOT NULL,
    name text NOT NULL,
    roster_year integer NOT NULL,
    grade integer NOT NULL,          -- the grade number in the school year of that sync
    grade_label text NOT NULL,       -- its label ("小３"), empty for a grade without one
    listed boolean NOT NULL DEFAULT true,    -- on the name list, which the rankings rank
    teacher boolean NOT NULL DEFAULT false,  -- the teacher, whose runs try the drill out
    PRIMARY KEY (classroom, student)
);

-- One row per run whose record is in the classroom's results file. A run is known by its record's
-- date and clock bit for bit (the IEEE-754 doubles' bits), its student and its level.
CREATE TABLE gaisan.runs (
    classroom text NOT NULL,
    date_bits bigint NOT NULL,
    clock_bits bigint NOT NULL,
    student smallint NOT NULL,
    level smallint NOT NULL,
    run_date double precision NOT NULL,  -- the same date and clock as numbers: a day serial
    run_clock double precision NOT NULL, -- (days since 1899-12-30) and a fraction of the day
    day integer,                         -- the whole day serial; NULL for a date that is none
    seconds integer NOT NULL,            -- 99999 a time-up, 99998 a failed run
    school text NOT NULL,
    -- The figures of the run's answers (see gaisan.answers), kept here too so that a report of
    -- millions of runs reads one table; NULL while the chain has no answers of the run.
    answers integer,
    right_answers integer,
    wrong_boxes integer,
    kind_boxes integer[],
    kind_answers integer[],
    type_answers integer[],
    type_tenths bigint[],
    PRIMARY KEY (classroom, date_bits, clock_bits, student, level)
);

-- The answers of a run, one row per run, as the answers file keeps them, with what the teacher's
-- mistake analysis counts of them. They count while a run of the same identity is in gaisan.runs:
-- a deleted run's answers stay for a put-back, and a run moved to another student has its answers
-- under its new identity.
CREATE TABLE gaisan.answers (
    classroom text NOT NULL,
    date_bits bigint NOT NULL,
    clock_bits bigint NOT NULL,
    student smallint NOT NULL,
    level smallint NOT NULL,
    block bytea NOT NULL,            -- the run's block of the answers file, byte for byte
    answers integer NOT NULL,
    right_answers integer NOT NULL,
    wrong_boxes integer NOT NULL,
    kind_boxes integer[] NOT NULL,   -- wrong boxes of each kind of mistake, kinds numbered from 1
    kind_answers integer[] NOT NULL, -- answers with a wrong box of each kind
    type_answers integer[] NOT NULL, -- answers of problem types 1 to 3
    type_tenths bigint[] NOT NULL,   -- their tenths of a second
    PRIMARY KEY (classroom, date_bits, clock_bits, student, level)
);

-- The teacher's changes of the results file, as its change history numbers them.
CREATE TABLE gaisan.changes (
    classroom text NOT NULL,
    entry bigint NOT NULL,
    kind text NOT NULL CHECK (kind IN ('delete', 'write-back', 'put-back')),
    changed_date double precision NOT NULL,
    changed_clock double precision NOT NULL,
    host text NOT NULL,
    system_user_name text NOT NULL,
    record_number bigint NOT NULL,
    before bytea,                    -- the 44-byte record before the change; NULL for a put-back
    after bytea,                     -- and after it; NULL for a delete
    undoes bigint,                   -- the entry this change takes back
    PRIMARY KEY (classroom, entry)
);

-- How far a classroom's sync has come: the leading records of its results file that are in
-- gaisan.runs, with the FNV-1a hash of their bytes (so that a file changed other than by appends
-- is noticed), and the entries of its change history applied.
CREATE TABLE gaisan.sync_positions (
    classroom text PRIMARY KEY,
    records bigint NOT NULL,
    records_hash bigint NOT NULL,
    history_entries bigint NOT NULL,
    history_hash bigint NOT NULL,    -- FNV-1a of the last applied entry's bytes; 0 for none
    synced_at timestamptz NOT NULL DEFAULT now()
);

-- How much of each answers file is in gaisan.answers: its bytes up to the end of the last whole
-- block read, and its first 32 bytes, which tell a file written anew.
CREATE TABLE gaisan.answers_positions (
    classroom text NOT NULL,
    year integer NOT NULL,
    student integer NOT NULL,
    bytes bigint NOT NULL,
    head bytea NOT NULL,
    PRIMARY KEY (classroom, year, student)
);

-- The reports: a level's best times across the chain, a period's runs of every classroom.
CREATE INDEX runs_by_level ON gaisan.runs (level, classroom, student, seconds, day);
CREATE INDEX runs_by_day ON gaisan.runs (day);

-- Each classroom writes through a role of its own, a member of gaisan_classroom, that reaches
-- only its classroom's rows; the reports read through members of gaisan_report. Roles belong to
-- the whole server, which another database's migration may be giving them at the same moment.
DO $$
DECLARE
    wanted text;
BEGIN
    FOREACH wanted IN ARRAY ARRAY['gaisan_classroom', 'gaisan_report'] LOOP
        BEGIN
            EXECUTE format('CREATE ROLE %I NOLOGIN', wanted);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END LOOP;
END
$$;

GRANT USAGE ON SCHEMA gaisan TO gaisan_classroom, gaisan_report;
GRANT SELECT ON ALL TABLES IN SCHEMA gaisan TO gaisan_report;
GRANT SELECT ON gaisan.schema_migrations, gaisan.classrooms TO gaisan_classroom;
GRANT SELECT, INSERT, UPDATE, DELETE
    ON gaisan.students, gaisan.runs, gaisan.answers, gaisan.changes, gaisan.sync_positions,
       gaisan.answers_positions
    TO gaisan_classroom;

ALTER TABLE gaisan.classrooms ENABLE ROW LEVEL SECURITY;
CREATE POLICY its_own ON gaisan.classrooms FOR SELECT TO gaisan_classroom
    USING (writer = current_user);
CREATE POLICY reading ON gaisan.classrooms FOR SELECT TO gaisan_report USING (true);

DO $$
DECLARE
    kept text;
BEGIN
    FOREACH kept IN ARRAY ARRAY['students', 'runs', 'answers', 'changes', 'sync_positions',
                                'answers_positions'] LOOP
        EXECUTE format('ALTER TABLE gaisan.%I ENABLE ROW LEVEL SECURITY', kept);
        EXECUTE format('CREATE POLICY its_own ON gaisan.%I TO gaisan_classroom '
                       'USING (classroom IN (SELECT name FROM gaisan.classrooms '
                       '                     WHERE writer = current_user)) '
                       'WITH CHECK (classroom IN (SELECT name FROM gaisan.classrooms '
                       '                          WHERE writer = current_user))', kept);
        EXECUTE format('CREATE POLICY reading ON gaisan.%I FOR SELECT TO gaisan_report '
                       'USING (true)', kept);
    END LOOP;
END
$$;
