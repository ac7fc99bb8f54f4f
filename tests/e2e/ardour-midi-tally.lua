ardour {
	["type"]    = "dsp",
	name        = "Quor Test MIDI Tally",
	category    = "Utility",
	license     = "MIT",
	author      = "Quor",
	description = [[Passes everything through and keeps the first MIDI events it sees in shared memory,
for the end-to-end test to read after a run.]]
}

-- Shared memory: [0] events kept, then four ints an event: size and up to three bytes.
local capacity = 2048

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 }, }
end

function dsp_init (rate)
	self:shmem ():allocate (1 + 4 * capacity)
	self:shmem ():clear ()
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)

	local ib = in_map:get (ARDOUR.DataType ("midi"), 0)
	if ib == ARDOUR.ChanMapping.Invalid then
		return
	end

	local shm = self:shmem ()
	local kept = shm:atomic_get_int (0)
	local slots = shm:to_int (1):array ()
	for _, e in pairs (bufs:get_midi (ib):table ()) do
		if kept >= capacity then
			break
		end
		local bytes = e:buffer ():array ()
		local size = math.min (e:size (), 3)
		slots[4 * kept + 1] = size
		for i = 1, size do
			slots[4 * kept + 1 + i] = bytes[i]
		end
		kept = kept + 1
	end
	shm:atomic_set_int (0, kept)
end
