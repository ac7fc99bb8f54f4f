-- Session steps of vst3-ardour.sh, run by ardour7-lua on Ardour's dummy backend.
--   create SESSION-DIR           a session with a MIDI track playing the VST3 plug-in, the MIDI
--                                tally behind it, saved
--   export SESSION-DIR OUT-DIR   the saved session reloaded; SECONDS of the master bus exported to
--                                OUT-DIR/quor.wav and the tally's MIDI written to OUT-DIR/midi.txt
-- An error raised here ends ardour7-lua with a non-zero exit status.

local mode, session_dir, out_dir = arg[1], arg[2], arg[3]
local plugin_name = "Quor Vazad Zindler"
local tally_name = "Quor Test MIDI Tally"
local track_name = "Quor"
local rate = 48000
local seconds = 6
local wav_preset = "75969a1c-3133-4694-864b-a1fa50e43348" -- Ardour's "WAV @ session-rate"

local function vst3_plugin_info ()
	local names = {}
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.type == ARDOUR.PluginType.VST3 then
			if p.name == plugin_name then
				return p
			end
			names[#names + 1] = p.name
		end
	end
	error ("Ardour lists no VST3 plug-in '" .. plugin_name .. "' (VST3 plug-ins: " .. table.concat (names, ", ") .. ")")
end

local function processor_named (route, name)
	local i = 0
	while not route:nth_plugin (i):isnil () do
		local proc = route:nth_plugin (i)
		if proc:display_name () == name then
			return proc
		end
		i = i + 1
	end
	error ("no processor '" .. name .. "' on track " .. route:name ())
end

local function parameter_value (proc, label)
	local plugin = proc:to_insert ():plugin (0)
	local control = 0
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then
			if plugin:parameter_label (i) == label then
				return ARDOUR.LuaAPI.get_processor_param (proc, control)
			end
			control = control + 1
		end
	end
	error ("no parameter '" .. label .. "'")
end

local function create ()
	assert (create_session (session_dir, "quor", rate), "cannot create a session in " .. session_dir)
	local midi_in = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
	local stereo_out = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
	local tracks = Session:new_midi_track (midi_in, stereo_out, false, vst3_plugin_info (), nil, nil, 1, track_name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	assert (tracks:size () == 1, "cannot add the MIDI track")
	local track = tracks:front ()
	processor_named (track, plugin_name)

	local tally = ARDOUR.LuaAPI.new_luaproc (Session, tally_name)
	assert (not tally:isnil (), "cannot load the Lua DSP script '" .. tally_name .. "'")
	assert (track:add_processor_by_index (tally, 1, nil, true) == 0, "cannot add the MIDI tally")
	processor_named (track, tally_name)

	Session:save_state ("", false, false, false, false, false)
	print ("vst3-ardour: created " .. session_dir)
end

local function export ()
	assert (load_session (session_dir, "quor"), "cannot load the session in " .. session_dir)
	local track = Session:route_by_name (track_name)
	assert (not track:isnil (), "no track " .. track_name)
	local instrument = processor_named (track, plugin_name)
	local tally = processor_named (track, tally_name)

	-- The state the script put into the session file selects Free-Run (choice 1).
	local tempo_source = parameter_value (instrument, "Tempo Source")
	print ("vst3-ardour: Tempo Source: " .. tempo_source)
	assert (tempo_source > 0.5, "the plug-in did not take the session's state")

	local export = Session:simple_export ()
	assert (export:set_preset (wav_preset), "no export preset " .. wav_preset)
	export:set_folder (out_dir)
	export:set_name ("quor")
	export:set_range (0, seconds * rate)
	assert (export:run_export (), "the export failed")

	local shm = tally:to_insert ():plugin (0):to_luaproc ():shmem ()
	local kept = shm:atomic_get_int (0)
	local slots = shm:to_int (1):array ()
	local dump = assert (io.open (out_dir .. "/midi.txt", "w"))
	for n = 0, kept - 1 do
		local size = slots[4 * n + 1]
		local line = string.format ("%6d:", n)
		for i = 1, size do
			line = line .. string.format (" %02x", slots[4 * n + 1 + i])
		end
		dump:write (line .. "\n")
	end
	dump:close ()
	print ("vst3-ardour: exported " .. seconds .. " s, " .. kept .. " MIDI events")
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if mode == "create" then
	create ()
elseif mode == "export" then
	export ()
else
	error ("usage: ardour7-lua vst3-ardour.lua create|export SESSION-DIR [OUT-DIR]")
end
Session:close ()
