// The command line for Node reads the environment it was started with (LANG, LC_ALL, ...),
// as the native program does, instead of the defaults WebAssembly programs get.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
});
