// Run before the command line for Node starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The environment it was started with (LANG, LC_ALL, ...), as the native program reads
  // it, instead of the defaults WebAssembly programs get.
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
  // Emscripten duplicates a descriptor (dup, F_DUPFD) by opening its path again with the
  // flags it was opened with: a file just made with O_EXCL would refuse, one opened with
  // O_TRUNC would be emptied. Once open, a stream keeps neither.
  const open = FS.open;
  FS.open = function () {
    const stream = open.apply(this, arguments);
    if (typeof stream.flags === 'number') stream.flags &= ~(0x80 | 0x200);  // O_EXCL, O_TRUNC
    return stream;
  };
});
