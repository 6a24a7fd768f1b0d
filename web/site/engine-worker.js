// The engine (quillmarsh-engine.js and its WebAssembly) in a worker of its own, so that no
// list or search ever holds up the page. Each message carries the whole form and is
// answered once; a search also reports its progress as it goes. The page stops a search
// by ending this worker and starting another.
'use strict';
// WebAssembly's vector instructions make a search faster; a browser without them (Safari
// before 16.4) takes the engine built without. The probe is a function of one such
// instruction, which only such a browser can validate.
const vectors = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
  253, 15, 253, 98, 11]);
importScripts(WebAssembly.validate(vectors) ? 'quillmarsh-engine.js' : 'quillmarsh-engine-plain.js');

const ready = createEngine({
  onSearchProgress(fraction, rows, status) {
    postMessage({ progress: { fraction, rows, status } });
  },
}).then((engine) => {
  engine.FS.mkdir('/lists');
  engine.FS.chdir('/lists');
  return engine;
});

function call(engine, name, types, args, returns = 'string') {
  const answer = engine.ccall(name, returns, types, args);
  return returns === 'string' ? JSON.parse(answer) : answer;
}

// The form's texts and boxes, the search window's, and yasei.txt, as the page holds them.
function take(engine, state) {
  for (const [id, text] of Object.entries(state.texts || {})) engine.ccall('qm_set_text', null, ['number', 'string'], [Number(id), text]);
  for (const [id, on] of Object.entries(state.ticks || {})) engine.ccall('qm_set_tick', null, ['number', 'number'], [Number(id), on ? 1 : 0]);
  for (const [id, item] of Object.entries(state.choices || {})) engine.ccall('qm_set_choice', null, ['number', 'number'], [Number(id), item]);
  if ('yasei' in state) {
    if (state.yasei) engine.FS.writeFile('yasei.txt', state.yasei);
    else if (engine.FS.analyzePath('yasei.txt').exists) engine.FS.unlink('yasei.txt');
  }
}

// A written list, as its bytes in CP932 and in UTF-8 (by the lists' own encoder).
function listBytes(engine, answer) {
  if (!answer.ok) return answer;
  const utf8Path = '/tmp/' + answer.file;
  engine.ccall('qm_utf8_copy', 'number', ['string', 'string'], [answer.file, utf8Path]);
  answer.cp932 = engine.FS.readFile(answer.file);
  answer.utf8 = engine.FS.readFile(utf8Path);
  engine.FS.unlink(utf8Path);
  return answer;
}

const operations = {
  describe: (engine) => call(engine, 'qm_describe', [], []),
  press: (engine, message) => listBytes(engine, call(engine, 'qm_press', ['number'], [message.button])),
  searchState: (engine, message) => call(engine, 'qm_search_state', ['number'], [message.running ? 1 : 0]),
  search: (engine, message) => listBytes(engine, call(engine, 'qm_search', ['number'], [message.next ? 1 : 0])),
  slotNames: (engine) => call(engine, 'qm_slot_names', [], []),
  stopped: (engine) => call(engine, 'qm_stopped_status', [], []),
};

onmessage = async (event) => {
  const message = event.data;
  const engine = await ready;
  take(engine, message.state || {});
  const answer = operations[message.op](engine, message);
  const transfer = answer && answer.cp932 ? [answer.cp932.buffer, answer.utf8.buffer] : [];
  postMessage({ id: message.id, answer }, transfer);
};
