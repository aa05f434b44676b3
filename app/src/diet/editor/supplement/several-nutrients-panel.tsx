// "Ajustar com um alimento": one food of the menu for the selected rows. The
// foods are ranked by how many targets they reach; the quantity follows the
// chosen nutrient (or the one that takes most to the target) and can be
// typed, with every target's value after the change shown at once.
import { useMemo, useState } from 'react';
import {
  previewQuantityChange,
  rankFoodsForTargets,
  suggestQuantity,
} from '../../../calc/supplement';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { Chip, type ChipTone } from '../../../ui/chips';
import { SelectField, TextField } from '../../../ui/field';
import { useEditor } from '../editor-model';
import { useFoodDelta } from '../recipe/food-delta';
import { engineText } from './engine-texts';
import {
  amountDecimals,
  compositionsOf,
  gramsDecimals,
  menuForComputation,
  perDay,
  targetsOf,
} from './supplement-model';

const STATUS: Record<string, [string, ChipTone]> = {
  na_meta: ['Na meta', 'ok'],
  abaixo: ['Abaixo da meta', 'warning'],
  sem_dado: ['Sem dado', 'neutral'],
  acima_maximo: ['Acima do máximo', 'danger'],
};

const amount = (v: number | undefined) =>
  v === undefined ? '—' : formatNumber(v, amountDecimals(v));
const signed = (v: number | undefined) =>
  v === undefined ? '—' : `${v > 0 ? '+' : ''}${formatNumber(v, amountDecimals(v))}`;

export function SeveralNutrientsPanel({
  codes,
  onClose,
}: {
  codes: string[];
  onClose: () => void;
}) {
  const { state, data, live } = useEditor();
  const applyDelta = useFoodDelta();
  const rows = useMemo(() => live.nutrientTable?.rows ?? [], [live.nutrientTable]);
  const day = live.dayKcal;
  const targets = useMemo(() => targetsOf(rows, codes, day), [rows, codes, day]);
  const composition = live.composition;
  const compositions = useMemo(() => compositionsOf(data), [data]);
  const menu = menuForComputation(state, data, live);
  const itemsKey = JSON.stringify(menu.items);

  const ranked = useMemo(() => {
    if (!composition || targets.length === 0 || menu.items.length === 0) return { options: [] };
    try {
      return {
        options: rankFoodsForTargets({
          totals: composition.totals.toRecord(),
          energyKcal: composition.energyKcal,
          menu,
          targets,
          atwater: state.atwater,
          compositions,
        }),
      };
    } catch (e) {
      return { options: [], error: e instanceof Error ? e.message : String(e) };
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [composition, targets, itemsKey, state.atwater, compositions]);

  const [chosenFood, setChosenFood] = useState<string | null>(null);
  const option =
    ranked.options.find((o) => o.foodId === chosenFood) ?? ranked.options[0] ?? undefined;
  const food = option ? data.foods.get(option.foodId) : undefined;

  const suggestion = useMemo(() => {
    if (!option || !food || !composition) return undefined;
    try {
      return suggestQuantity({
        totals: composition.totals.toRecord(),
        energyKcal: composition.energyKcal,
        targets,
        gramsInMenu: option.gramsInMenu,
        per100g: { ...food.per100g },
        atwater: state.atwater,
      });
    } catch {
      return undefined;
    }
  }, [option, food, composition, targets, state.atwater]);

  const [by, setBy] = useState<string | null>(null);
  const choice =
    suggestion?.choices.find((c) => c.by === (by ?? suggestion.by)) ??
    suggestion?.choices.find((c) => c.by === suggestion.by);
  const suggested = choice?.changeGrams ?? 0;
  const today = option?.gramsInMenu ?? 0;
  const [typed, setTyped] = useState<string | null>(null);
  const typedGrams = typed === null ? null : parseDecimal(typed);
  const totalGrams = typedGrams !== null && typedGrams >= 0 ? typedGrams : today + suggested;
  const delta = totalGrams - today;

  const preview = useMemo(() => {
    if (!food || !composition) return undefined;
    try {
      return previewQuantityChange({
        totals: composition.totals.toRecord(),
        energyKcal: composition.energyKcal,
        codes: targets.map((x) => x.code),
        deltaGrams: delta,
        per100g: { ...food.per100g },
        atwater: state.atwater,
        targets,
      });
    } catch {
      return undefined;
    }
  }, [food, composition, targets, delta, state.atwater]);

  const [applying, setApplying] = useState(false);
  const apply = async () => {
    if (!option) return;
    setApplying(true);
    try {
      if (await applyDelta(option.foodId, delta)) onClose();
    } finally {
      setApplying(false);
    }
  };

  const head = (
    <div className="supplement-panel-head">
      <h3>{t('Ajustar com um alimento')}</h3>
      <Button small variant="ghost" onClick={onClose}>
        {t('Fechar')}
      </Button>
    </div>
  );
  const note = (text: string) => (
    <section className="supplement-panel" aria-label={t('Ajustar com um alimento')}>
      {head}
      <p className="supplement-note">{text}</p>
    </section>
  );
  if (!data.requirementTable)
    return note(t('Escolha as exigências nutricionais em Parâmetros para usar o ajuste.'));
  if (targets.length === 0)
    return note(t('Nenhum nutriente deste grupo tem mínimo na tabela de exigências.'));
  if (state.lines.length === 0)
    return note(t('Adicione ao cardápio o suplemento ou alimento que vai usar no ajuste.'));
  if (ranked.error) return note(engineText(ranked.error));

  const nameOf = (code: string) => t(rows.find((r) => r.code === code)?.name ?? code);
  const unitOf = (code: string) => rows.find((r) => r.code === code)?.unit ?? '';

  return (
    <section className="supplement-panel" aria-label={t('Ajustar com um alimento')}>
      {head}
      <div className="supplement-fields">
        <SelectField
          label={t('Alimento para ajustar')}
          value={option?.foodId ?? ''}
          options={ranked.options.map((o) => ({
            value: o.foodId,
            label: `${data.foods.get(o.foodId)?.displayName ?? o.name} — ${t('{a} de {b} na meta', {
              a: o.reached,
              b: o.total,
            })}`,
          }))}
          onChange={(e) => {
            setChosenFood(e.target.value);
            setBy(null);
            setTyped(null);
          }}
        />
        {suggestion && (
          <SelectField
            label={t('Quantidade sugerida pelo')}
            hint={t('Escolha o nutriente que define a quantidade. Ex.: sal → Sódio.')}
            value={choice?.by ?? suggestion.by}
            options={suggestion.choices.map((c) => ({ value: c.by, label: engineText(c.label) }))}
            onChange={(e) => {
              setBy(e.target.value);
              setTyped(null);
            }}
          />
        )}
        <TextField
          label={t('Quantidade no cardápio (g)')}
          hint={t('Hoje: {h} g. Sugestão: {s} g. Mude e veja na hora.', {
            h: formatNumber(today, gramsDecimals(today)),
            s: formatNumber(today + suggested, gramsDecimals(today + suggested)),
          })}
          inputMode="decimal"
          value={typed ?? formatNumber(today + suggested, 2).replace(/\./g, '')}
          onChange={(e) => setTyped(e.target.value)}
        />
      </div>
      {preview?.rows && food && (
        <>
          <p className="supplement-result" role="status">
            <strong>
              {t('{a} de {b} na meta', { a: preview.reached ?? 0, b: preview.total ?? 0 })}
            </strong>{' '}
            {t('com {g} g de {f} ({d} g).', {
              g: formatNumber(totalGrams, gramsDecimals(totalGrams)),
              f: food.displayName,
              d: `${delta > 0 ? '+' : ''}${formatNumber(delta, gramsDecimals(delta))}`,
            })}
          </p>
          <div className="supplement-table-wrap">
            <table className="table supplement-table">
              <thead>
                <tr>
                  <th scope="col">{t('Nutriente')}</th>
                  <th scope="col" className="num">
                    {t('Mínimo')}
                  </th>
                  <th scope="col" className="num">
                    {t('Máximo')}
                  </th>
                  <th scope="col" className="num">
                    {t('Hoje')}
                  </th>
                  <th scope="col" className="num">
                    {t('Meta')}
                  </th>
                  <th scope="col" className="num">
                    {t('Com o ajuste')}
                  </th>
                  <th scope="col" className="num">
                    {t('Falta / sobra')}
                  </th>
                  <th scope="col">{t('Situação')}</th>
                </tr>
              </thead>
              <tbody>
                {preview.rows.map((r) => {
                  const row = rows.find((x) => x.code === r.code);
                  const after = perDay(r.afterPer1000kcal, day);
                  const target = perDay(r.targetPer1000kcal, day);
                  const [label, tone] = STATUS[r.status] ?? [r.status, 'neutral'];
                  return (
                    <tr key={r.code}>
                      <td>
                        {nameOf(r.code)} <span className="muted">({unitOf(r.code)})</span>
                      </td>
                      <td className="num">{amount(row?.minPerDay)}</td>
                      <td className="num">{amount(row?.maxPerDay)}</td>
                      <td className="num">{amount(perDay(r.beforePer1000kcal, day))}</td>
                      <td className="num">{amount(target)}</td>
                      <td className="num">{amount(after)}</td>
                      <td className="num">
                        {after === undefined || target === undefined ? '—' : signed(after - target)}
                      </td>
                      <td>
                        <Chip tone={tone}>{t(label)}</Chip>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        </>
      )}
      {Math.abs(delta) >= 0.005 && (
        <div className="btn-row">
          <Button
            variant="primary"
            disabled={applying || !data.canEdit}
            onClick={() => void apply()}
          >
            {t('Aplicar no cardápio')}
          </Button>
        </div>
      )}
      <p className="muted small">
        {t(
          'Valores por dia. Os que não chegam precisam de outra fonte (ou do modo "Um nutriente"). A energia do cardápio muda; use o Easy depois, se precisar.',
        )}
      </p>
    </section>
  );
}
