// Saves a picture of one menu page: node screenshot.mjs PAGE PNG
import path from 'node:path';
import { fileUrl, openBrowser } from './chromium.mjs';

const [pageFile, pngFile] = process.argv.slice(2);
if (!pageFile || !pngFile) {
  console.error('usage: node screenshot.mjs PAGE PNG');
  process.exit(2);
}
const browser = await openBrowser({ width: 900, height: 240 });
try {
  const page = await browser.context.newPage();
  await page.goto(fileUrl(pageFile));
  await page.screenshot({ path: path.resolve(pngFile), fullPage: true });
} finally {
  await browser.close();
}
