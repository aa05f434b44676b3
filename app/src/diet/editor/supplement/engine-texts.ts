// The supplement engine answers in Portuguese. Fixed texts are keys of the
// translation table as they stand; texts the engine composes with a name or a
// number are matched here to their pattern, whose Portuguese (with
// placeholders) is the translation key, and filled again in the page's
// language. Nutrient names inside them go through the table too.
import { t } from '../../../lib/translate';

type Rule = [RegExp, string, (m: RegExpMatchArray) => Record<string, string>];

const name = (text: string) => t(text);
const list = (text: string, separator: string) =>
  text
    .split(separator)
    .map((part) => t(part))
    .join(separator);

const RULES: Rule[] = [
  [
    /^Sem dado de (.+) no cardápio: não dá para calcular a proporção\.$/,
    'Sem dado de {l} no cardápio: não dá para calcular a proporção.',
    (m) => ({ l: list(m[1], ', ') }),
  ],
  [
    /^Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento principal dele\. Ajustar pelo (.+) muda também todos os outros minerais e pode desajustar a dieta\.$/,
    'Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento principal dele. Ajustar pelo {n} muda também todos os outros minerais e pode desajustar a dieta.',
    (m) => ({ n: name(m[1]) }),
  ],
  [
    /^Com a suplementação, passa do máximo \(limite legal\/nutricional da FEDIAF\): (.+)\. Confirme antes de prescrever\.$/,
    'Com a suplementação, passa do máximo (limite legal/nutricional da FEDIAF): {l}. Confirme antes de prescrever.',
    (m) => ({
      l: m[1]
        .split('; ')
        .map((part) => {
          const p = /^(.+?) \((.*)\)$/.exec(part);
          return p ? `${t(p[1])} (${p[2].replace('máx.', t('máx.'))})` : part;
        })
        .join('; '),
    }),
  ],
  [
    /^Lido como (.+)\. Para (.+), digite sem o ponto\.$/,
    'Lido como {v}. Para {a}, digite sem o ponto.',
    (m) => ({ v: m[1], a: m[2] }),
  ],
  [/^Lido como (.+)\.$/, 'Lido como {v}.', (m) => ({ v: m[1] })],
  [
    /^Faltam (\d+) nutrientes: montar a fórmula ↓$/,
    'Faltam {n} nutrientes: montar a fórmula ↓',
    (m) => ({ n: m[1] }),
  ],
  [
    /^(.+) \(recomendado para suplemento mineral\)$/,
    '{n} (recomendado para suplemento mineral)',
    (m) => ({ n: name(m[1]) }),
  ],
  [/^(.+) \(elementar, manipulado\)$/, '{n} (elementar, manipulado)', (m) => ({ n: name(m[1]) })],
  [
    /^(.+) \(manipulado, proporção ideal\)$/,
    '{n} (manipulado, proporção ideal)',
    (m) => ({ n: name(m[1]) }),
  ],
];

/** An engine text of the supplement module in the page's language. */
export function engineText(text: string | undefined | null): string {
  if (!text) return '';
  const direct = t(text);
  if (direct !== text) return direct;
  for (const [pattern, key, values] of RULES) {
    const m = text.match(pattern);
    if (m) return t(key, values(m));
  }
  return text;
}
