// The page's language: the companion's catalogs (po/*.po), compiled by msgfmt
// and written as tovanel-LANG.json (catalog_json.py), fetched only for a language
// other than English. The
// page's texts and the module's messages are looked up in the same catalog.
//
//   Format(TrN('%d row', '%d rows', n), n)   // "3 Zeilen" in German
//   <h2 data-tr>Due now</h2>                 // the text, from the catalog; data-tr="aria-label": that attribute

// The catalogs, each named in its own language.
export const kLanguages = { en: 'English', es: 'Español', pt: 'Português (Brasil)', fr: 'Français', de: 'Deutsch',
                            ru: 'Русский', hi: 'हिन्दी', zh_CN: '简体中文' };

// The catalog for a browser's language tag ("de-AT", "pt-PT", "zh-Hans-CN"), or none. Chinese written
// in traditional characters has no catalog, and goes on to the browser's next language.
export function CatalogFor(tag) {
  const [language, ...rest] = tag.toLowerCase().split(/[-_]/);
  if (language === 'zh')
    return rest.some(part => ['hant', 'tw', 'hk', 'mo'].includes(part)) ? null : 'zh_CN';
  return language in kLanguages ? language : null;
}

// The first of the browser's languages that has a catalog; English when none has.
export function BrowserLanguage(tags = navigator.languages ?? [navigator.language]) {
  for (const tag of tags) {
    const catalog = CatalogFor(tag);
    if (catalog)
      return catalog;
  }
  return 'en';
}

let messages = null, plural = n => (n === 1 ? 0 : 1);
export let language = 'en';

// The catalog's rule for which form a count takes, a C expression in n, as gettext reads it.
function PluralRule(rule) {
  if (!/^[n\d\s()?:|&=!<>%+*/-]+$/.test(rule))
    throw new Error('a catalog without a plural rule');
  return new Function('n', `return +(${rule});`);
}

// Reads the catalog of lang (a key of kLanguages) for every lookup after it.
export async function UseLanguage(lang) {
  if (lang !== 'en') {
    const response = await fetch(new URL(`tovanel-${lang}.json`, import.meta.url));
    if (!response.ok)
      throw new Error(`the ${kLanguages[lang]} catalog could not be fetched (${response.status})`);
    const catalog = await response.json();
    plural = PluralRule(catalog.plural);
    messages = new Map(Object.entries(catalog.messages));
  }
  language = lang;
}

// The translation of a key, for count n (n < 0: not a plural); undefined where the catalog has none.
export function Translate(key, n = -1) {
  const forms = messages?.get(key);
  if (!forms || forms.every(form => form === ''))
    return undefined;
  return forms[n < 0 ? 0 : Math.min(plural(n), forms.length - 1)] || undefined;
}

export const Tr = message => Translate(message) ?? message;
export const TrN = (singular, many, n) => Translate(singular, n) ?? (n === 1 ? singular : many);
export const TrC = (context, message) => Translate(`${context}\x04${message}`) ?? message;

// pattern with %s and %d filled by the arguments in order, %N$s by position, %% as %.
export function Format(pattern, ...args) {
  let next = 0;
  return pattern.replace(/%(?:(\d+)\$)?([sd%])/g, (whole, position, kind) => {
    if (kind === '%')
      return '%';
    const index = position ? Number(position) - 1 : next;
    if (index >= args.length)
      return whole;
    next = index + 1;
    return String(args[index]);
  });
}

// The page's marked texts, as the catalog has them: data-tr, the element's text, each element
// within it a %s that the translation places (<code>, a note marked on its own); data-tr="NAME",
// the attribute NAME.
export function TranslatePage(root = document) {
  document.documentElement.lang = language.replace('_', '-');
  for (const e of root.querySelectorAll('[data-tr]')) {
    const attribute = e.dataset.tr;
    if (attribute) {
      e.setAttribute(attribute, Tr(e.getAttribute(attribute)));
      continue;
    }
    const within = [...e.children];
    const key = [...e.childNodes].map(n => n.nodeType === Node.ELEMENT_NODE ? '%s' : n.textContent).join('');
    const text = Tr(key.replace(/\s+/g, ' ').trim());
    let next = 0;
    e.replaceChildren(...text.split(/(%(?:\d+\$)?s)/).map((part, i) => {
      if (i % 2 === 0)
        return part;
      const position = /\d+/.exec(part);
      return within[position ? Number(position[0]) - 1 : next++];
    }));
  }
}
