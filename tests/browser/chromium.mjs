// Headless Chromium from the system package, driven through playwright-core.
// Nothing is ever downloaded: the browser is /usr/bin/chromium, the profile a
// fresh temporary folder, and every request that is not a local file fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const executablePath = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

const args = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Returns { context, close }; close() ends the browser and removes the profile.
// lang, when given, is the browser's language (its --lang and locale);
// options are more of Playwright's context options (javaScriptEnabled, ...).
export async function openBrowser(viewport = { width: 1000, height: 400 }, lang = undefined, options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'linkfold-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      args: lang ? [...args, `--lang=${lang}`] : args,
      viewport,
      ...(lang ? { locale: lang } : {}),
      ...options,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  await context.route('**/*', (route) =>
    route.request().url().startsWith('file:') ? route.continue() : route.abort());
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

export function fileUrl(file) {
  return new URL(`file://${path.resolve(file)}`).href;
}
