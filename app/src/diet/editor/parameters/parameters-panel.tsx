// "Parâmetros" of the menu editor: the energy target, the energy distribution
// target and the menu's other settings. Everything is read from useEditor()
// and written through update(); an "auxiliar" sees it all disabled.
import { errorMessage } from '../../../data/api-error';
import { useUserSpecialties } from '../../../data/use-specialties';
import { t } from '../../../lib/translate';
import { Card } from '../../../ui/card';
import { useEditor } from '../editor-model';
import { DistributionSection } from './distribution-section';
import { EnergySection } from './energy-section';
import { useGuidanceTemplates } from './guidance-templates';
import { OtherParameters, type GuidanceState } from './other-parameters';
import './parameters.css';

export interface ParametersViewProps {
  /** The signed-in user's specialty codes: their pathologies come first. */
  specialtyCodes: string[];
  /** The clinic's saved guidance texts. */
  guidance: GuidanceState;
}

/** The panel with what it reads from outside the editor already at hand. */
export function ParametersView({ specialtyCodes, guidance }: ParametersViewProps) {
  const { data } = useEditor();
  return (
    <Card title={t('Parâmetros')} className="params-card">
      <fieldset className="params-all" disabled={!data.canEdit}>
        <EnergySection />
        <DistributionSection specialtyCodes={specialtyCodes} />
        <OtherParameters guidance={guidance} />
      </fieldset>
    </Card>
  );
}

/** "Parâmetros": energy target, distribution, days, meals, Atwater, water, notes. */
export function ParametersPanel() {
  const { data } = useEditor();
  const { codes } = useUserSpecialties();
  const query = useGuidanceTemplates(data.clinicId);
  return (
    <ParametersView
      specialtyCodes={codes}
      guidance={{
        templates: query.data ?? [],
        loading: query.isPending,
        error: query.error ? errorMessage(query.error) : undefined,
      }}
    />
  );
}
