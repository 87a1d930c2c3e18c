-- Puts prosody's SQLite store (mod_storage_sql) in write-ahead-log mode with syncs at its checkpoints only
-- (journal_mode WAL, synchronous NORMAL): every archived text is a transaction of its own, and the default
-- journal would sync the disk several times for each, on the server's single thread. A crash of the machine
-- can lose the last texts archived; a crash of prosody alone loses nothing.
-- Loaded globally by scripts/im-server.sh's configuration; the store's connection is tuned when it opens.
module:set_global();

local sql = require "util.sql";

local pragmas = { "PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;" };

-- The store's connection always holds a transaction open (LuaDBI without autocommit), in which SQLite changes
-- neither setting: it is switched to autocommit for the pragmas and back.
local function tune(engine)
	local conn = engine.conn;
	if not conn or engine.params.driver ~= "SQLite3" then return; end
	conn:commit();
	conn:autocommit(true);
	for _, pragma in ipairs(pragmas) do
		local statement, err = conn:prepare(pragma);
		local ok = statement and statement:execute();
		if statement then statement:close(); end
		if not ok then module:log("error", "SQLite store: %s failed: %s", pragma, err or "execute"); end
	end
	conn:autocommit(false);
	module:log("debug", "SQLite store %s: write-ahead log, synced at checkpoints", engine.params.database);
end

local function tuned(engine)
	if engine.parlora_tuned then return engine; end
	engine.parlora_tuned = true;
	local onconnect = engine.onconnect;
	engine.onconnect = function (self, ...)
		tune(self);
		if onconnect then return onconnect(self, ...); end
	end
	tune(engine);
	return engine;
end

-- Engines made from now on, and those made before this module loaded.
local create_engine = sql.create_engine;
sql.create_engine = function (...)
	return tuned(create_engine(...));
end
for _, engine in pairs(module:shared("/*/sql/connections")) do
	tuned(engine);
end

function module.unload()
	sql.create_engine = create_engine;
end
