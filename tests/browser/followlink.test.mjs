// A link followed in headless Chromium from the page linkfold-cli builds asks
// a server for exactly what linkfold-cli check asks it for, with letters that
// Windows-1252 has (ä) and lacks (Я) in its query. LINKFOLD_CLI names the
// program; the server is the test's own, on 127.0.0.1.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { fileUrl, openBrowser } from './chromium.mjs';

const cli = process.env.LINKFOLD_CLI;

// The request line of every request, as its bytes; each is answered 200.
function startServer() {
  const requests = [];
  const server = net.createServer((socket) => {
    let head = Buffer.alloc(0);
    socket.on('error', () => {});
    socket.on('data', (chunk) => {
      head = Buffer.concat([head, chunk]);
      if (head.indexOf('\r\n\r\n') < 0) return;
      const line = head.subarray(0, head.indexOf('\r\n')).toString('latin1');
      requests.push(line);
      const body = line.startsWith('HEAD ') ? '' : 'ok';
      socket.end(`HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\n${body}`);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, requests })));
}

// Polls until condition holds, for a generous bound; whether it held.
async function eventually(condition) {
  for (const end = Date.now() + 60000; Date.now() < end; await new Promise((r) => setTimeout(r, 20)))
    if (condition()) return true;
  return condition();
}

let folder;
let site;
let browser;
// Nothing between the programs and the test's server.
const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !/_proxy$/i.test(name)));

before(async () => {
  assert.ok(cli, 'LINKFOLD_CLI must name linkfold-cli');
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'linkfold-follow-'));
  site = await startServer();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  site?.server.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// linkfold-cli on the folder, its standard output; not synchronous, so that
// the server goes on answering.
async function run(...args) {
  const { stdout } = await promisify(execFile)(cli, ['--dir', folder, ...args], { env, timeout: 120000 });
  return stdout;
}

test('a link with ä and Я in its query asks the browser and check for the same bytes', async () => {
  const origin = `http://127.0.0.1:${site.server.address().port}`;
  const bookmarks = path.join(folder, 'bookmarks.html');
  fs.writeFileSync(bookmarks,
    '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n' +
    `<DL><p><DT><H3>Search</H3><DL><p><DT><A HREF="${origin}/find?q=äЯ">Find</A></DL><p></DL><p>\n`);
  await run('import-bookmarks', bookmarks);
  const [link] = JSON.parse(await run('list', '--json')).categories[0].links;
  assert.equal(link.address, `127.0.0.1:${site.server.address().port}/find?q=äЯ`);
  assert.equal(link.url, `${origin}/find?q=%C3%A4%D0%AF`);
  await run('build');

  await browser.context.route(`${origin}/**`, (route) => route.continue());
  const page = await browser.context.newPage();
  await page.goto(fileUrl(path.join(folder, 'menu.htm')));
  await page.click('a');
  assert.ok(await eventually(() => site.requests.some((line) => line.startsWith('GET /find'))), 'the browser asked');
  await page.close();
  const clicked = site.requests.find((line) => line.startsWith('GET /find'));

  await run('check');
  const checked = site.requests.find((line) => line.startsWith('HEAD /find'));
  assert.ok(checked, `check asked: ${site.requests}`);
  const target = (line) => line.split(' ')[1];
  assert.equal(target(clicked), '/find?q=%C3%A4%D0%AF');
  assert.equal(target(checked), target(clicked));
});
