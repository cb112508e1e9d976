-- The globals that the framework calls by name.

local LANDSCAPE = 1

function getGameLayoutType() return LANDSCAPE end

-- Each module loads its own few pictures, so a scene change has nothing to prepare.
function AfterPurgeData() end
function StartPreLoadFile() end
function IsPreloadComplete() return true end

function OnWindowChange() end
