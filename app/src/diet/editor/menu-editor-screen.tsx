// "/pacientes/:id/cardapios/:menuId": the menu editor. This screen loads the
// menu, owns the one EditorState and the live results, and lays out the
// panels, which read and write everything through useEditor().
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { ScopedReadError } from '../../data/clinic-scope';
import { useCurrentClinic, useSession } from '../../data/session';
import { paths } from '../../lib/paths';
import { language, t } from '../../lib/translate';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { useUnsavedGuard } from '../../ui/unsaved-guard';
import { fetchPatientMenus, menuKeys, saveMenu } from '../api/menus';
import { loadEditor, loadFoods, MenuAccessError, type LoadedEditor } from './editor-data';
import {
  EditorContext,
  type EditorApi,
  type EditorChange,
  type EditorData,
  type EditorState,
  type NoticeOptions,
} from './editor-model';
import { applyChange, readForSave } from './editor-state';
import { EditorHeader } from './editor-header';
import { computeLive, newLiveCache } from './live';
import { EvaluationCard } from './evaluation/evaluation-card';
import { NutrientTableCard } from './evaluation/nutrient-table-card';
import { ParametersPanel } from './parameters/parameters-panel';
import { DailyPortionButton, EasyButton, RoundButton } from './recipe/quantity-tools';
import { RecipePanel } from './recipe/recipe-panel';
import { CompositionCard } from './results/composition-card';
import { EnergyPortionCard } from './results/energy-card';
import { MacronutrientsCard } from './results/macronutrients-card';
import { RatiosCard } from './results/ratios-card';
import { UrinePhCard } from './results/urine-ph-card';
import { PortionWaterCard } from './results/water-card';
import { FormulaShortcut, useSupplementExtensions } from './supplement/use-supplement';
import './menu-editor.css';

export const editorKey = (clinicId: string, patientId: string, menuId: string) =>
  ['menu-editor', clinicId, patientId, menuId, language()] as const;

const refusal = (e: unknown) =>
  e instanceof ScopedReadError ? e.message : e instanceof MenuAccessError ? t(e.message) : null;

export function MenuEditorScreen() {
  const { id: patientId = '', menuId = '' } = useParams();
  const clinic = useCurrentClinic();
  const { session } = useSession();
  const query = useQuery({
    queryKey: editorKey(clinic.clinicId, patientId, menuId),
    queryFn: () =>
      loadEditor(getClient(), {
        clinicId: clinic.clinicId,
        userId: session?.userId ?? '',
        role: clinic.role,
        patientId,
        menuId,
        lang: language(),
      }),
    // Each opening reads afresh (the table is chosen again); the state lives in the screen.
    staleTime: Infinity,
    gcTime: 0,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    retry: (count, error) => refusal(error) === null && count < 2,
  });
  if (query.isPending) return <LoadingState />;
  if (query.error || !query.data) {
    return (
      <>
        <h1>{t('Cardápio')}</h1>
        <ErrorLine message={refusal(query.error) ?? errorMessage(query.error)} />
        <Link to={paths.patients.list.href()}>{t('Voltar para pacientes')}</Link>
      </>
    );
  }
  return <MenuEditor key={`${patientId}/${menuId}`} loaded={query.data} />;
}

interface Notice {
  text: string;
  tone: 'info' | 'error';
}

function firstNotice(loaded: LoadedEditor): Notice | null {
  const texts: string[] = [];
  if (loaded.opened.notice) texts.push(loaded.opened.notice);
  if (loaded.data.requirementTableChanged) {
    texts.push(
      t(
        'As exigências nutricionais foram escolhidas de novo pelo cadastro do paciente: {n}. Salve para guardar.',
        { n: loaded.data.requirementTable?.name ?? '' },
      ),
    );
  }
  return texts.length > 0 ? { text: texts.join(' '), tone: 'info' } : null;
}

function MenuEditor({ loaded }: { loaded: LoadedEditor }) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [state, setState] = useState<EditorState>(loaded.opened.state);
  const [data, setData] = useState<EditorData>(loaded.data);
  const [notice, setNotice] = useState<Notice | null>(() => firstNotice(loaded));
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [leaving, setLeaving] = useState(0);
  const goTo = useRef<string | null>(null);
  const [cache] = useState(newLiveCache);
  const stateRef = useRef(state);
  const dataRef = useRef(data);
  useEffect(() => {
    stateRef.current = state;
    dataRef.current = data;
  });

  // While the user types, the slow "Só a ração" column of a mixed menu waits
  // for the deferred render, so every keystroke shows at once.
  const settled = useDeferredValue(state);
  const live = useMemo(
    () => computeLive(state, data, cache, language(), { rationColumn: settled === state }),
    [state, settled, data, cache],
  );
  const canEdit = data.canEdit;

  const update = useCallback(
    (change: EditorChange) => {
      if (!canEdit) return;
      setState((s) => applyChange(s, change));
    },
    [canEdit],
  );

  const notify = useCallback((message: string, options?: NoticeOptions) => {
    setNotice({ text: message, tone: options?.tone ?? 'info' });
  }, []);

  const ensureFoods = useCallback(
    async (ids: string[]) => {
      const missing = ids.filter((id) => !dataRef.current.foods.has(id));
      if (missing.length === 0) return;
      const more = await loadFoods(getClient(), loaded.index, missing, language());
      setData((d) => {
        const foods = new Map(d.foods);
        for (const [id, food] of more) foods.set(id, food);
        return { ...d, foods };
      });
    },
    [loaded.index],
  );

  /** Saves the state as it is now; false (with the message shown) when it could not. */
  const save = useCallback(async (): Promise<boolean> => {
    if (!dataRef.current.canEdit) return false;
    const current = stateRef.current;
    const d = dataRef.current;
    const reading = readForSave(current, d);
    if (!reading.ok) {
      setFailure(t(reading.template, reading.values));
      return false;
    }
    setSaving(true);
    setFailure(null);
    try {
      const at = await saveMenu(getClient(), {
        clinicId: d.clinicId,
        patientId: d.patient.id,
        menuId: d.menu.id,
        parameters: reading.parameters,
        items: reading.items,
      });
      const now = new Date();
      // Typing during the save keeps what was typed since unsaved.
      setState((s) => ({ ...s, dirty: s === current ? false : s.dirty, savedAt: now }));
      setData((old) => ({
        ...old,
        menu: { ...old.menu, ...reading.parameters, updated_at: at },
        requirementTableChanged: false,
      }));
      setNotice(null);
      void queryClient.invalidateQueries({ queryKey: menuKeys.all(d.clinicId) });
      fetchPatientMenus(getClient(), d.clinicId, d.patient.id).then(
        (menus) =>
          setData((old) => ({ ...old, patientMenus: menus.map(({ id, name }) => ({ id, name })) })),
        () => {},
      );
      return true;
    } catch (e) {
      setFailure(errorMessage(e));
      return false;
    } finally {
      setSaving(false);
    }
  }, [queryClient]);

  const saveIfDirty = useCallback(
    async () => (stateRef.current.dirty && dataRef.current.canEdit ? save() : true),
    [save],
  );

  const markClean = useCallback(() => setState((s) => ({ ...s, dirty: false })), []);
  useUnsavedGuard(state.dirty && canEdit, save, markClean);

  // Leaving after an action: once the saved (or discarded) state is rendered,
  // so the guard sees it; anything typed meanwhile is still asked about.
  useEffect(() => {
    const to = goTo.current;
    if (to === null) return;
    goTo.current = null;
    navigate(to);
  }, [leaving, navigate]);
  const leave = useCallback((to: string, discard = false) => {
    if (discard) setState((s) => ({ ...s, dirty: false }));
    goTo.current = to;
    setLeaving((n) => n + 1);
  }, []);

  const api = useMemo<EditorApi>(
    () => ({ state, data, live, update, notify, ensureFoods, saveIfDirty }),
    [state, data, live, update, notify, ensureFoods, saveIfDirty],
  );

  const tableRef = useRef<HTMLDivElement>(null);
  const openTable = useCallback(() => {
    tableRef.current?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  }, []);
  const extensions = useSupplementExtensions();
  const energy = live.composition?.energyKcal ?? 0;
  const noTable = !data.requirementTable;
  const noEnergy = !live.error && live.composition !== undefined && !(energy > 0);

  return (
    <EditorContext.Provider value={api}>
      <div className="menu-editor">
        <EditorHeader saving={saving} save={save} onFailure={setFailure} leave={leave} />
        <ErrorLine message={failure} />
        {notice && (
          <p
            className={notice.tone === 'error' ? 'error-line' : 'editor-notice'}
            role={notice.tone === 'error' ? 'alert' : 'status'}
          >
            {notice.text}
            <button
              type="button"
              className="editor-notice-close"
              aria-label={t('Fechar aviso')}
              onClick={() => setNotice(null)}
            >
              ×
            </button>
          </p>
        )}
        <div className="editor-columns">
          <div className="editor-column editor-recipe">
            <RecipePanel />
            <FormulaShortcut />
          </div>
          <div className="editor-column editor-parameters">
            <ParametersPanel />
          </div>
          <div className="editor-column editor-results">
            {live.error ? (
              <p className="warning-line editor-calc-error" role="alert">
                {live.error}
              </p>
            ) : (
              <>
                <EnergyPortionCard
                  tools={
                    <>
                      <EasyButton />
                      <RoundButton />
                      <DailyPortionButton />
                    </>
                  }
                />
                <MacronutrientsCard />
                <PortionWaterCard />
                <RatiosCard />
                <UrinePhCard />
                <EvaluationSlot noTable={noTable} noEnergy={noEnergy} />
                {!noTable && !noEnergy && <EvaluationCard onOpenTable={openTable} />}
                <CompositionCard />
              </>
            )}
          </div>
        </div>
        {!live.error && (
          <div className="editor-foot" ref={tableRef} data-tour="tabela-nutrientes">
            {!noTable && !noEnergy && <NutrientTableCard extensions={extensions} />}
          </div>
        )}
      </div>
    </EditorContext.Provider>
  );
}

/** What the evaluation area says when there is nothing to evaluate. */
function EvaluationSlot({ noTable, noEnergy }: { noTable: boolean; noEnergy: boolean }) {
  if (noTable) {
    return (
      <p className="editor-empty" role="note">
        {t('Escolha as exigências nutricionais em Parâmetros.')}
      </p>
    );
  }
  if (noEnergy) {
    return (
      <p className="editor-empty" role="note">
        {t('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')}
      </p>
    );
  }
  return null;
}
