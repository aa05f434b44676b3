// "pH urinário previsto": the base excess of the recipe on dry matter and the
// urine pH it predicts, for dogs and cats.
import { useMemo } from 'react';
import { urinePh, type FoodCompositionInput, type UrinePh } from '../../../calc';
import { Card } from '../../../ui/card';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useEditor, type EditorApi } from '../editor-model';
import {
  CardError,
  formatWhole,
  menuForComputation,
  messageOf,
  NothingYet,
  nutrientName,
} from './results-shared';
import './results.css';

/** The recipe's foods as the engine reads them, from what the editor loaded. */
function compositionsOf(api: EditorApi): Record<string, FoodCompositionInput> {
  const out: Record<string, FoodCompositionInput> = {};
  for (const line of api.state.lines) {
    const food = api.data.foods.get(line.foodId);
    if (food) out[food.id] = { id: food.id, name: food.name, per100g: { ...food.per100g } };
  }
  return out;
}

const names = (codes: readonly string[] | undefined) => (codes ?? []).map(nutrientName).join(', ');

/** The urine pH card; nothing for species other than dogs and cats. */
export function UrinePhCard() {
  const api = useEditor();
  const species = api.live.profile?.species ?? api.data.patient.species;
  const c = api.live.composition;
  const result = useMemo((): { ph?: UrinePh | null; error?: string } => {
    if (!c || c.totalGrams <= 0) return {};
    try {
      return {
        ph: urinePh(api.data.patient.id, species, menuForComputation(api), {
          atwater: api.state.atwater,
          compositions: compositionsOf(api),
        }),
      };
    } catch (e) {
      return { error: messageOf(e) };
    }
  }, [api, c, species]);
  if (species !== 'cao' && species !== 'gato') return null;
  if (result.ph === null) return null;
  const title = t('pH urinário previsto');
  const body =
    result.error !== undefined ? (
      <CardError>{result.error}</CardError>
    ) : !result.ph ? (
      <NothingYet api={api} />
    ) : (
      <PhBody ph={result.ph} />
    );
  return (
    <Card title={title} className="results-card urine-card">
      {body}
      <p className="small muted urine-formula">
        {t(
          'EB (mmol/kg MS) = 49,9·Ca + 82,3·Mg + 43,5·Na + 25,6·K − 64,6·P − 13,4·Met − 16,6·Cis − 28,3·Cl, com os minerais e aminoácidos em g/kg de matéria seca; pH = 6,269 + 0,0036·EB − 0,000003·EB².',
        )}
      </p>
    </Card>
  );
}

function PhBody({ ph }: { ph: UrinePh }) {
  if (ph.status === 'sem_umidade')
    return (
      <p className="results-missing">
        {t('Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.')}
      </p>
    );
  if (ph.status === 'sem_dado')
    return (
      <p className="results-missing">
        {t('Sem dado de {n} nos alimentos do cardápio.', { n: names(ph.missing) })}
      </p>
    );
  const chloride = ph.chlorideMg!;
  return (
    <>
      <p className="urine-ph">
        <span className="results-kpi-value">{ph.phText ?? formatNumber(ph.ph, 2)}</span>{' '}
        <span className="muted">
          {t('EB {v} mmol/kg MS', { v: formatNumber(ph.eb, 1) })} · {t('a validar')}
        </span>
      </p>
      <p className="small">
        {t('Cloro: {i} mg do padrão (1.000 mg/1.000 kcal) + {c} mg cadastrados (sal e outros).', {
          i: formatWhole(chloride.intrinsic),
          c: formatWhole(chloride.registered),
        })}
      </p>
      {ph.estimate && (
        <p className="small results-approx">
          {t('Estimativa: algum alimento do cardápio não tem {n} cadastrado.', {
            n: names(ph.estimateMissing),
          })}
        </p>
      )}
      {ph.ebAbovePeak && (
        <p className="small results-approx">
          {t(
            'EB acima de 600 mmol/kg MS: passa do pico da fórmula, e o pH previsto fica menos confiável.',
          )}
        </p>
      )}
    </>
  );
}
