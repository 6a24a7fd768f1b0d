// The engine of the page as a browser without WebAssembly's vector instructions gets it
// (quillmarsh-engine-plain), under Node: each list of a form and a search, against the
// native command line's bytes.
//
//   node tests/web/engine_test.mjs SITE NATIVE_CLI
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [site, nativeCli] = process.argv.slice(2).map((p) => p && resolve(p));
const require = createRequire(import.meta.url);
const createEngine = require(join(site, 'quillmarsh-engine-plain.js'));
const engine = await createEngine({ wasmBinary: readFileSync(join(site, 'quillmarsh-engine-plain.wasm')) });
engine.FS.mkdir('/lists');
engine.FS.chdir('/lists');
const folder = mkdtempSync(join(tmpdir(), 'quillmarsh-engine-'));

function native(args) {
  const run = spawnSync(nativeCli, [...args, '--output=-'], { cwd: folder, maxBuffer: 1 << 30, env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  if (run.status !== 0) throw new Error(`${args.join(' ')}: exit ${run.status}`);
  return run.stdout;
}

let passed = 0;
let failed = 0;
function check(name, got, wanted) {
  if (Buffer.compare(Buffer.from(got), wanted) === 0) passed++;
  else {
    failed++;
    console.log(`FAIL: ${name}: ${got.length} bytes against ${wanted.length}`);
  }
}

// The ids of ui/form.h and ui/search_form.h.
const text = (id, value) => engine.ccall('qm_set_text', null, ['number', 'string'], [id, value]);
text(100, '0x1234ABCD5678EF90');
text(102, '100');
text(104, '9990');
text(105, '12345');
text(106, '54321');
engine.ccall('qm_set_tick', null, ['number', 'number'], [300, 1]);
const form = ['--seed=0x1234ABCD5678EF90', '--offset=100', '--last=9990', '--omote-id=12345', '--ura-id=54321', '--metamon'];
for (const [list, button] of [['fixed', 200], ['egg', 201], ['wild', 202], ['delivery', 203], ['dome', 204]]) {
  const answer = JSON.parse(engine.ccall('qm_press', 'string', ['number'], [button]));
  check(list, engine.FS.readFile(answer.file), native([list, ...form]));
}
engine.ccall('qm_set_choice', null, ['number', 'number'], [400, 4]);  // ドーム
text(401, '0');
text(402, '5000000');
engine.ccall('qm_set_choice', null, ['number', 'number'], [510, 8]);  // the 8th trainer, number 7
const found = JSON.parse(engine.ccall('qm_search', 'string', [], []));
check('find dome --lineup=7', engine.FS.readFile(found.file),
  native(['find', 'dome', ...form.filter((a) => !a.startsWith('--last')), '--lineup=7', '--from=0', '--to=5000000', '--limit=1000']));
rmSync(folder, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
