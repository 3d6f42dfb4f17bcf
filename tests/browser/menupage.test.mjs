// Opens the pages written by make_pages in headless Chromium and checks what a
// person sees. MENU_PAGES_DIR names the folder that make_pages wrote.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileUrl, openBrowser } from './chromium.mjs';

const pagesDir = process.env.MENU_PAGES_DIR;

const BLACK = 'rgb(0, 0, 0)';
const WHITE = 'rgb(255, 255, 255)';
const RED = 'rgb(255, 0, 0)';
const LIME = 'rgb(0, 255, 0)';
const AQUA = 'rgb(0, 255, 255)';
const YELLOW = 'rgb(255, 255, 0)';
const SILVER = 'rgb(192, 192, 192)';
const NAVY = 'rgb(0, 0, 128)';

let browser;

before(async () => {
  assert.ok(pagesDir, 'MENU_PAGES_DIR must name the folder that make_pages wrote');
  browser = await openBrowser();
});
after(async () => browser?.close());

// What the page shows: the body, the table and every cell with its links.
async function look(name, inBrowser = browser) {
  const page = await inBrowser.context.newPage();
  try {
    const response = await page.goto(fileUrl(path.join(pagesDir, name)));
    assert.ok(response === null || response.ok(), `cannot open ${name}`);
    return await page.evaluate(() => {
      const style = (element) => getComputedStyle(element);
      const rows = [...document.querySelectorAll('table tr')].map((tr) =>
        [...tr.children].map((cell) => ({
          tag: cell.tagName,
          text: cell.textContent,
          background: style(cell).backgroundColor,
          color: style(cell).color,
          weight: style(cell).fontWeight,
          width: cell.getBoundingClientRect().width,
          links: [...cell.querySelectorAll('a')].map((a) => ({
            text: a.textContent,
            href: a.getAttribute('href'),
            url: a.href,
            color: style(a).color,
            visible: a.getBoundingClientRect().height > 0,
          })),
        })));
      return {
        body: style(document.body).backgroundColor,
        tables: document.querySelectorAll('table').length,
        boldElements: document.querySelectorAll('b').length,
        rows,
        footer: document.body.innerText,
        charset: document.characterSet,
        language: navigator.language,
      };
    });
  } finally {
    await page.close();
  }
}

// Cell rows come in pairs: headings over links.
function cellsOf(view) {
  const cells = [];
  for (let r = 0; r + 1 < view.rows.length; r += 2)
    for (let c = 0; c < 4; ++c) cells.push({ heading: view.rows[r][c], links: view.rows[r + 1][c] });
  return cells;
}

function checkTableShape(view) {
  assert.equal(view.body, BLACK, 'page background');
  assert.equal(view.tables, 1, 'one table');
  assert.equal(view.rows.length % 2, 0, 'heading rows and link rows in pairs');
  for (const row of view.rows) {
    assert.deepEqual(row.map((cell) => cell.tag), ['TD', 'TD', 'TD', 'TD'], 'four columns');
    const widths = row.map((cell) => Math.round(cell.width));
    assert.ok(Math.max(...widths) - Math.min(...widths) <= 1, `equal columns: ${widths}`);
  }
}

function checkHeading(cell, text) {
  assert.equal(cell.heading.text, text);
  assert.equal(cell.heading.background, RED, `${text}: red heading`);
  assert.equal(cell.heading.color, WHITE, `${text}: white heading text`);
  assert.equal(cell.heading.weight, '700', `${text}: bold heading text`);
}

function checkLinks(cell, background, linkColor, links) {
  assert.equal(cell.links.background, background, `background under ${cell.heading.text}`);
  assert.deepEqual(
    cell.links.links.map((a) => [a.text, a.href]),
    links.map(([text, address]) => [text, `http://${address}`]));
  for (const a of cell.links.links) {
    assert.equal(a.color, linkColor, `colour of link ${a.text}`);
    assert.ok(a.visible, `link ${a.text} is shown`);
  }
}

function checkUnowned(cell) {
  assert.equal(cell.heading.text, '');
  assert.equal(cell.heading.background, BLACK);
  assert.equal(cell.links.background, BLACK);
  assert.equal(cell.links.links.length, 0);
}

describe('menu page in a browser', () => {
  test('worked example: News goes on into a second cell, groups alternate', async () => {
    const view = await look('worked-example.htm');
    checkTableShape(view);
    const cells = cellsOf(view);
    assert.equal(cells.length, 4);
    checkHeading(cells[0], 'News. . .');
    checkHeading(cells[1], 'News');
    checkHeading(cells[2], 'Tools');
    const news = [1, 2, 3, 4, 5, 6, 7].map((n) => [`N${n}`, `news${n}.example.com`]);
    checkLinks(cells[0], LIME, BLACK, news.slice(0, 5));
    checkLinks(cells[1], LIME, BLACK, news.slice(5));
    checkLinks(cells[2], AQUA, BLACK, [['T1', 't1.example.com/a'], ['T2', 't2.example.com/b']]);
    checkUnowned(cells[3]);
    assert.doesNotMatch(view.footer, /Misc/, 'a category without links shows nothing');
  });

  test('chosen colours, markup in names shown as text, quotes in addresses percent-encoded', async () => {
    const view = await look('coloured.htm');
    checkTableShape(view);
    const cells = cellsOf(view);
    assert.equal(cells.length, 4);
    checkHeading(cells[0], 'Alpha');
    checkHeading(cells[1], 'News. . .');
    checkHeading(cells[2], 'News');
    checkHeading(cells[3], 'Tools & Co');
    checkLinks(cells[0], YELLOW, NAVY, [['First alpha', 'alpha.example/1'], ['Second alpha', 'alpha.example/2']]);
    checkLinks(cells[1], SILVER, NAVY, [
      ['Daily', 'daily.example'],
      ['<b>not bold</b>', 'search.example/?q=%22quoted%22&lang=en'],
      ['Weekly', 'weekly.example'],
      ['Monthly', 'monthly.example'],
      ['Yearly', 'yearly.example'],
    ]);
    checkLinks(cells[2], SILVER, NAVY, [['Archive', 'archive.example/old']]);
    checkLinks(cells[3], YELLOW, NAVY, [['Hammer', 'hammer.example']]);
    assert.equal(view.boldElements, 0, 'no <b> element comes from a name');
  });

  test('empty catalogue: the table has no rows, the footer is there', async () => {
    const view = await look('empty.htm');
    assert.equal(view.body, BLACK);
    assert.equal(view.tables, 1);
    assert.equal(view.rows.length, 0);
    assert.match(view.footer, /This menu was produced by Linkfold 1\.00\./);
    assert.match(view.footer, /Contact \S+ for more info\./);
  });
});

// Names in many scripts, stored with references for the characters
// Windows-1252 lacks, and Windows-1252's own "Café": the same whatever the
// browser's language, because the page says its character set.
for (const lang of ['en-US', 'ja']) {
  describe(`characters of every script, browser language ${lang}`, () => {
    let localBrowser;
    before(async () => {
      localBrowser = await openBrowser(undefined, lang);
    });
    after(async () => localBrowser?.close());

    test('names in several scripts, in headings and links', async () => {
      const view = await look('many-scripts.htm', localBrowser);
      assert.equal(view.language, lang, 'the browser speaks the language asked for');
      assert.equal(view.charset, 'windows-1252');
      checkTableShape(view);
      const cells = cellsOf(view);
      assert.equal(cells.length, 4);
      // The categories in list order: Cyrillic after Latin.
      checkHeading(cells[0], 'News. . .');
      checkHeading(cells[1], 'News');
      checkHeading(cells[2], 'Словари');
      checkLinks(cells[0], LIME, BLACK, [
        ['Яндекс', 'ya.ru'],
        ['BBC News', 'www.bbc.co.uk/news'],
        ['Ειδήσεις', 'www.ertnews.gr'],
        ['NHK ニュース', 'www3.nhk.or.jp/news/'],
        ['Łódź – miasto', 'uml.lodz.pl'],
      ]);
      checkLinks(cells[1], LIME, BLACK, [['Le Monde – À la une', 'www.lemonde.fr'], ['Cool stuff 🙂', 'cool.example']]);
      checkLinks(cells[2], AQUA, BLACK, [
        ['日本語の辞書', 'jisho.org/search/%E6%97%A5%E6%9C%AC'],
        ['Wörterbuch', 'dict.leo.org'],
      ]);
      checkUnowned(cells[3]);
    });

    test('text typed like markup or a reference shows as typed; addresses ask for the characters', async () => {
      const view = await look('typed-text.htm', localBrowser);
      assert.equal(view.charset, 'windows-1252');
      const cells = cellsOf(view);
      checkHeading(cells[0], 'Typed & kept. . .');
      checkHeading(cells[1], 'Typed & kept');
      checkLinks(cells[0], LIME, BLACK, [
        ['AT&T', 'att.example/?a=1&b=2'],
        ['&#65; typed as text', 'ref.example'],
        ['&#x42F; typed too', 'hex.example'],
        ['Café crème', 'caf%C3%A9.example'],
        ['عربي', 'ar.example'],
      ]);
      checkLinks(cells[1], LIME, BLACK, [
        ['😀 beyond 16 bits', 'emoji.example'],
        ['Search Ялта', 'ya.ru/search/?text=%D0%AF%D0%BB%D1%82%D0%B0'],
      ]);
      const urls = [...cells[0].links.links, ...cells[1].links.links].map((a) => a.url);
      assert.deepEqual(urls, [
        'http://att.example/?a=1&b=2',
        'http://ref.example/',
        'http://hex.example/',
        'http://xn--caf-dma.example/',
        'http://ar.example/',
        'http://emoji.example/',
        'http://ya.ru/search/?text=%D0%AF%D0%BB%D1%82%D0%B0',
      ]);
    });
  });
}
